// Taking a display's software colour back: suspending and resuming the saved effect, comparing
// with neutral colour (until ended, or while a button is held), and undoing the last change of
// one display or the colour change of the recent-change prompt.

#include "Services/DisplayStore/ColorRecovery.h"

#include <set>
#include <utility>

#include "Models/ColorOutput/DisplayInstanceKey.h"
#include "Models/RecoveryJournal/RecentChangeUndoOutcome.h"
#include "Services/DisplayStore/DisplayStoreColorEffectOperations.h"
#include "Services/DisplayStore/DisplayStoreColorOperations.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDirectoryOperations.h"
#include "Services/DisplayStore/DisplayStoreRecentChangeOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {

namespace {

// Switches a display between its saved colour, neutral colour while suspended or compared, and the
// colour before the last change. Methods write the screen first and change the recovery mode only
// when that worked, so the mode follows what is shown. Held comparisons use two linked maps:
// tokens lead to a recovery identity, and that identity leads to a session listing its holders.
// The first holder writes neutral and the last one to let go restores. Suspending, resuming or
// undoing drops the session, so a late release changes nothing. Undo also updates the saved
// adjustments, which its callers then store.
constexpr std::string_view effectSuspendedStatus = "이 디스플레이의 Ulvo 효과를 잠시 껐습니다 — 저장값은 유지됩니다";
constexpr std::string_view effectResumedStatus = "저장된 Ulvo 효과를 다시 켰습니다";
constexpr std::string_view effectResumedWithoutSavedValueStatus = "저장된 효과가 없어 기본 색상으로 돌아왔습니다";
constexpr std::string_view effectResumedWhileCorrectionOffStatus =
    "저장된 효과는 유지했습니다 — 조정한 색감 적용이 꺼져 있어 화면은 원래 색으로 둡니다";
constexpr std::string_view stockComparisonWithoutCorrectionStatus =
    "조정한 색감 적용이 꺼져 있어 비교할 보정 효과가 없습니다";
constexpr std::string_view comparisonNeedsActiveEffectStatus = "비교하려면 먼저 저장된 효과를 다시 켜세요";
constexpr std::string_view stockComparisonStartedStatus = "시스템 기본에 가까운 색상과 비교 중 — 저장값은 유지됩니다";
constexpr std::string_view stockComparisonEndedStatus = "비교를 종료하고 저장된 Ulvo 효과로 돌아왔습니다";
constexpr std::string_view stockComparisonEndedWhileCorrectionOffStatus =
    "비교를 종료했습니다 — 조정한 색감 적용이 꺼져 있어 화면은 원래 색으로 둡니다";
constexpr std::string_view holdComparisonWithoutCorrectionStatus =
    "조정한 색감 적용이 꺼져 있어 이미 원래 색에 가깝게 보고 있습니다";
constexpr std::string_view holdComparisonStartedStatus = "누르는 동안 원래 색을 보여줍니다";
constexpr std::string_view holdComparisonDisplayGoneStatus = "비교하던 디스플레이가 사라져 임시 비교를 종료했습니다";
constexpr std::string_view holdComparisonEndedStatus = "원래 색 보기를 끝내고 현재 색감으로 돌아왔습니다";
constexpr std::string_view nothingToUndoStatus = "되돌릴 Ulvo 색상 변경이 없습니다";
constexpr std::string_view lastChangeUndoneStatus = "마지막 Ulvo 색상 변경을 되돌렸습니다";
constexpr std::string_view lastChangeUndoneToNothingSavedStatus = "마지막 변경을 되돌려 저장 색상값을 삭제했습니다";
constexpr std::string_view undoJournalActionTitle = "되돌리기";
constexpr std::string_view lastChangeUndoJournalDetail = "이 화면의 직전 Ulvo 화면 색감 변경을 되돌렸습니다.";

} // namespace

ColorRecovery::ColorRecovery(DisplayStoreCore& store, ColorRecoveryFacets facets) : store_(store), facets_(facets) {}

// Drops the bookkeeping without writing a colour or changing a mode. To bring displays back as
// well, `cancelAllTemporaryNeutralComparisons` is the one to call.
void ColorRecovery::forgetAllComparisons() {
    comparisonTokens_.clear();
    comparisonSessions_.clear();
}

DisplayStoreState& ColorRecovery::state() const {
    return store_.publishedState();
}

DisplayStoreColorEffectOperations& ColorRecovery::effects() const {
    return *facets_.colorEffects;
}

// A published snapshot is preferred; one is asked of the effects owner only when none is published
// for this identity.
std::optional<EffectRecoverySnapshot> ColorRecovery::recoverySnapshot(DisplayID displayID) const {
    const auto identity = facets_.directory.recoveryIdentity(displayID);
    if (!identity) {
        return std::nullopt;
    }
    const auto& snapshots = state().recoverySnapshots.value();
    if (const auto found = snapshots.find(identity->rawValue); found != snapshots.end()) {
        return found->second;
    }
    return effects().snapshot(*identity);
}

EffectRecoveryMode ColorRecovery::effectRecoveryMode(const std::string& recoveryRawValue) const {
    return effects().mode(recoveryRawValue);
}

// Removes a session with all its tokens, so the two maps stay in step. With holders A and B, both
// tokens go, and when the buttons are released later `endTemporaryNeutralComparison` finds neither
// and leaves the screen alone. Nothing is written here, so callers must have put the wanted colour
// up themselves.
void ColorRecovery::forgetTemporaryNeutralComparison(const std::string& recoveryRawValue) {
    auto& sessions = comparisonSessions_;
    const auto found = sessions.find(recoveryRawValue);
    if (found == sessions.end()) {
        return;
    }
    for (const auto& tokenID : found->second.tokenIDs) {
        comparisonTokens_.erase(tokenID);
    }
    sessions.erase(found);
}

bool ColorRecovery::showInMode(const DisplaySnapshot& display, const ColorAdjustment& adjustment,
                               EffectRecoveryMode mode, bool forgetHold) {
    // Everything else depends on this write. If it fails, the hold and the mode stay as they were,
    // and the caller returns without its own status.
    if (!facets_.softwareColor.applyColorAdjustment(adjustment, display.id, DisplayIdentity::of(display))) {
        return false;
    }
    const auto recovery = facets_.directory.recoveryIdentity(display);
    if (forgetHold) forgetTemporaryNeutralComparison(recovery.rawValue);
    effects().switchMode(mode, recovery);
    return true;
}

// Writes neutral colour, which is what a default `ColorAdjustment` stands for here, and leaves the
// saved adjustments untouched for `resumeEffect`.
void ColorRecovery::suspendEffect(DisplayID displayID) {
    const auto visible = facets_.directory.visibleDisplayOrReportNotFound(displayID);
    if (!visible) {
        return;
    }
    // A button still held would otherwise bring the saved colour back when released.
    if (!showInMode(*visible, ColorAdjustment(), EffectRecoveryMode::suspended, true)) {
        return;
    }
    store_.reportStatus(effectSuspendedStatus);
}

void ColorRecovery::resumeEffect(DisplayID displayID) {
    const auto visible = facets_.directory.visibleDisplayOrReportNotFound(displayID);
    if (!visible) {
        return;
    }
    const DisplaySnapshot& display = *visible;
    // The screen shows the saved colour now; a hold still registered would make a later press
    // join it without writing neutral.
    if (!showInMode(display, facets_.softwareColor.colorAdjustment(displayID), EffectRecoveryMode::active, true)) {
        return;
    }
    // Correction being off is tested first, since the screen then keeps its original colour
    // whether or not a value is saved. The saved map is asked directly because `colorAdjustment`
    // returns a value in either case.
    if (!state().softwareColorCorrectionEnabled.value()) {
        store_.reportStatus(effectResumedWhileCorrectionOffStatus);
    } else if (state().colorAdjustments.value().contains(facets_.softwareColor.colorAdjustmentStorageKey(display))) {
        store_.reportStatus(effectResumedStatus);
    } else {
        store_.reportStatus(effectResumedWithoutSavedValueStatus);
    }
}

void ColorRecovery::enterStockComparison(DisplayID displayID) {
    const auto visible = facets_.directory.visibleDisplayOrReportNotFound(displayID);
    if (!visible) {
        return;
    }
    const DisplaySnapshot& display = *visible;
    const auto recovery = facets_.directory.recoveryIdentity(display);
    if (!state().softwareColorCorrectionEnabled.value()) {
        store_.reportStatus(stockComparisonWithoutCorrectionStatus);
        return;
    }
    // Leaving the comparison sets the mode to active, so entering from a suspension would end that
    // suspension on the way out. A running hold has the mode at `comparingStock` and is refused
    // here too, which is why no hold needs forgetting below.
    if (effectRecoveryMode(recovery.rawValue) != EffectRecoveryMode::active) {
        store_.reportStatus(comparisonNeedsActiveEffectStatus);
        return;
    }
    if (!showInMode(display, ColorAdjustment(), EffectRecoveryMode::comparingStock, false)) {
        return;
    }
    store_.reportStatus(stockComparisonStartedStatus);
}

// Writes the saved colour and sets the mode to active whatever it was before, and drops a running
// hold, so releasing that button later does nothing.
void ColorRecovery::exitStockComparison(DisplayID displayID) {
    const auto visible = facets_.directory.visibleDisplayOrReportNotFound(displayID);
    if (!visible) {
        return;
    }
    if (!showInMode(*visible, facets_.softwareColor.colorAdjustment(displayID), EffectRecoveryMode::active, true)) {
        return;
    }
    store_.reportStatus(state().softwareColorCorrectionEnabled.value() ? stockComparisonEndedStatus
                                                                       : stockComparisonEndedWhileCorrectionOffStatus);
}

// Returns a token that the caller must hand back to `endTemporaryNeutralComparison`, or nothing if
// no comparison began. Several holders share a session: A starts it, B joins without a write,
// releasing A leaves B holding, and releasing B restores the colour.
std::optional<TemporaryNeutralComparisonToken> ColorRecovery::beginTemporaryNeutralComparison(DisplayID displayID) {
    const auto visible = facets_.directory.visibleDisplayOrReportNotFound(displayID);
    if (!visible) {
        return std::nullopt;
    }
    const DisplaySnapshot& display = *visible;
    const auto recovery = facets_.directory.recoveryIdentity(display);
    if (!state().softwareColorCorrectionEnabled.value()) {
        store_.reportStatus(holdComparisonWithoutCorrectionStatus);
        return std::nullopt;
    }
    auto token = TemporaryNeutralComparisonToken::fresh(recovery.rawValue);

    auto& sessions = comparisonSessions_;
    if (const auto running = sessions.find(recovery.rawValue); running != sessions.end()) {
        // A session alone does not prove that the screen is neutral; the mode has to say so as
        // well before a holder may join without writing.
        if (effectRecoveryMode(recovery.rawValue) == EffectRecoveryMode::comparingStock) {
            // The display already shows neutral colour: one more holder, nothing to write.
            running->second.tokenIDs.insert(token.id);
            comparisonTokens_[token.id] = recovery.rawValue;
            store_.reportStatus(holdComparisonStartedStatus);
            return token;
        }
        // A change or an undo took the display back while it was held (a release that failed
        // to write back leaves one too): the screen is not neutral, so start afresh.
        forgetTemporaryNeutralComparison(recovery.rawValue);
    }
    const auto currentMode = effectRecoveryMode(recovery.rawValue);
    if (currentMode != EffectRecoveryMode::active) {
        store_.reportStatus(comparisonNeedsActiveEffectStatus);
        return std::nullopt;
    }
    // Written before anything is registered, so a failed write leaves no session, token or mode to
    // clean up.
    if (!facets_.softwareColor.applyTemporaryColorAdjustment(ColorAdjustment(), displayID)) {
        return std::nullopt;
    }
    // The session keeps the identity and the number it began with, so the release can check that
    // the same display is still there, and the mode to return to, which is active at this point.
    sessions[recovery.rawValue] = TemporaryNeutralComparisonSession{recovery, displayID, currentMode, {token.id}};
    comparisonTokens_[token.id] = recovery.rawValue;
    effects().switchMode(EffectRecoveryMode::comparingStock, recovery);
    store_.reportStatus(holdComparisonStartedStatus);
    return token;
}

// An absent token is accepted, so the result of a refused begin can be passed in unchanged. Ending
// the same token twice does nothing the second time.
void ColorRecovery::endTemporaryNeutralComparison(const std::optional<TemporaryNeutralComparisonToken>& token) {
    if (!token) {
        return;
    }
    auto& tokens = comparisonTokens_;
    const auto mapped = tokens.find(token->id);
    if (mapped == tokens.end()) {
        // Already ended, cancelled, or taken over by a suspension.
        return;
    }
    // Copied because erasing the entry destroys the string it holds, and the key is still needed
    // for the session.
    const std::string key = mapped->second;
    tokens.erase(mapped);

    auto& sessions = comparisonSessions_;
    const auto running = sessions.find(key);
    if (running == sessions.end()) {
        return;
    }
    running->second.tokenIDs.erase(token->id);
    // Other buttons are still held, so the screen stays neutral.
    if (!running->second.tokenIDs.empty()) {
        return;
    }
    // The restore gets a copy and the erase goes by key, so neither depends on the iterator after
    // the calls made in between.
    const auto session = running->second;
    if (restoreTemporaryNeutralComparison(session)) {
        sessions.erase(key);
    }
    // A failed write back keeps the comparison without holders, for a later cancel to retry.
}

// Restores every compared display and returns true only if all of them came back; with nothing to
// cancel it returns true. If the second of three fails, the first and third are done, the second
// stays registered without holders, and the next call retries just that one.
bool ColorRecovery::cancelAllTemporaryNeutralComparisons() {
    // First, so that buttons still holding old tokens end nothing later.
    comparisonTokens_.clear();
    if (comparisonSessions_.empty()) {
        return true;
    }
    // The sessions are moved out so that the member map can be refilled with the failures while
    // the loop runs over the old ones.
    auto sessions = std::exchange(comparisonSessions_, {});
    bool allRestored = true;
    for (auto& [key, session] : sessions) {
        session.tokenIDs.clear();
        if (!restoreTemporaryNeutralComparison(session)) {
            allRestored = false;
            comparisonSessions_[key] = session;
        }
    }
    return allRestored;
}

// Returns true when the session can be dropped, which includes a display that is gone, and false
// when the write failed and a retry makes sense.
bool ColorRecovery::restoreTemporaryNeutralComparison(const TemporaryNeutralComparisonSession& session) {
    // What the comparison put in place goes back to the mode it replaced; a mode someone set
    // since (a suspension, a change) is the newer choice and stays.
    const auto currentMode = effectRecoveryMode(session.identity.rawValue);
    // For a hold begun in active mode, `comparingStock` becomes active again, while a mode found
    // as suspended stays suspended and gets neutral colour below.
    const auto modeAfter = currentMode == EffectRecoveryMode::comparingStock ? session.previousMode : currentMode;

    const auto comparedInstance = displayInstanceKey(session.identity.rawValue, session.displayID);
    const DisplaySnapshot* compared = nullptr;
    for (const auto& display : state().displays.value()) {
        // Both the number and the recovery identity must match, so a different display that took
        // over the number does not receive this session's colour.
        if (display.id == session.displayID &&
            displayInstanceKey(facets_.directory.recoveryIdentity(display).rawValue, display.id) == comparedInstance) {
            compared = &display;
            break;
        }
    }
    // There is no screen left to write to, but the mode is still put back for the identity, so it
    // does not remain in comparison when the display returns.
    if (!compared) {
        effects().switchMode(modeAfter, session.identity);
        store_.reportStatus(holdComparisonDisplayGoneStatus);
        return true;
    }

    // The saved colour is due only with correction on and the mode going back to active; otherwise
    // the display stays neutral.
    const bool showsSavedColor =
        state().softwareColorCorrectionEnabled.value() && modeAfter == EffectRecoveryMode::active;
    const auto output = showsSavedColor ? facets_.softwareColor.colorAdjustment(compared->id) : ColorAdjustment();
    // On failure the mode is left alone, so a display still in `comparingStock` keeps matching
    // what it shows, and a later attempt works out the same target.
    if (!facets_.softwareColor.applyTemporaryColorAdjustment(output, session.displayID)) {
        effects().publishSnapshotsOfVisibleDisplays();
        return false;
    }
    effects().switchMode(modeAfter, session.identity);
    store_.reportStatus(holdComparisonEndedStatus);
    return true;
}

// Puts back the value from before the last change. Returns false both when there is nothing to
// undo and when the write fails. The adjustments are published but not saved, so callers can
// restore several displays and save once.
bool ColorRecovery::restorePreviousSoftwareAdjustment(const DisplaySnapshot& display) {
    const auto recovery = facets_.directory.recoveryIdentity(display);
    const auto undoValue = effects().undoValue(recovery.rawValue);
    if (!undoValue) {
        return false;
    }
    const PreviousAdjustment previous = *undoValue;
    const auto storageKey = facets_.softwareColor.colorAdjustmentStorageKey(display);
    // No earlier adjustment means that nothing was saved before the change: the screen goes
    // neutral and the entry is erased below, rather than a neutral value being stored.
    const ColorAdjustment restored = previous.adjustment() ? *previous.adjustment() : ColorAdjustment();
    // The screen comes first. If this fails, the saved value, the undo value and the mode are
    // unchanged, and the undo can be tried again.
    if (!facets_.softwareColor.applyColorAdjustment(restored, display.id, DisplayIdentity::of(display))) {
        return false;
    }

    auto adjustments = state().colorAdjustments.value();
    if (previous.adjustment()) {
        adjustments[storageKey] = *previous.adjustment();
    } else {
        adjustments.erase(storageKey);
    }
    store_.publishIfChanged(state().colorAdjustments, std::move(adjustments));

    // An undo value serves once, so undoing twice in a row does not swing back to the undone
    // colour.
    effects().forgetUndoValue(recovery.rawValue);
    // The restored colour is on the screen: a comparison or suspension of the display is over.
    forgetTemporaryNeutralComparison(recovery.rawValue);
    effects().switchMode(EffectRecoveryMode::active, recovery);
    return true;
}

void ColorRecovery::undoLastSoftwareAdjustment(DisplayID displayID) {
    const auto visible = facets_.directory.visibleDisplayOrReportNotFound(displayID);
    if (!visible) {
        return;
    }
    const DisplaySnapshot& display = *visible;
    const auto recovery = facets_.directory.recoveryIdentity(display);
    const auto undoValue = effects().undoValue(recovery.rawValue);
    if (!undoValue) {
        store_.reportStatus(nothingToUndoStatus);
        return;
    }
    // Settled before the restore, which forgets the undo value; it decides whether the status
    // speaks of a restored or a deleted saved colour.
    const bool restoresSavedValue = undoValue->adjustment() != nullptr;
    if (!restorePreviousSoftwareAdjustment(display)) {
        return;
    }
    const bool preferencesSaved = store_.saveColorAdjustments();
    // Whatever display the prompt named: its offer may refer to a value that is gone now.
    facets_.recentChanges->clearRecentChangeRecoveryPrompt(std::nullopt);

    const auto status = restoresSavedValue ? lastChangeUndoneStatus : lastChangeUndoneToNothingSavedStatus;
    store_.reportStatus(status, preferencesSaved);
    // The entry records the undo even if saving failed, because the colour on the screen has
    // changed; the save result goes to the status alone.
    facets_.recentChanges->appendRecoveryJournalEntry(
        RecoveryJournalStatus::undone, std::string(undoJournalActionTitle), std::string(status),
        std::string(lastChangeUndoJournalDetail),
        facets_.recentChanges->recoveryJournalTargets(std::vector<DisplaySnapshot>{display}));
}

std::vector<DisplaySnapshot> ColorRecovery::displaysForRecentChangePrompt(
    const RecentChangeRecoveryPrompt& prompt) const {
    // The result follows the order of the targets and holds a number once. Targets (1, A), (1, A)
    // and (2, B), with display 2 now being C, give just display 1. Missing targets are dropped
    // without being counted.
    std::vector<DisplaySnapshot> present;
    std::set<DisplayID> takenNumbers;
    for (const auto& target : prompt.targets) {
        if (takenNumbers.contains(target.displayID)) {
            continue;
        }
        for (const auto& display : state().displays.value()) {
            // The same number and identity: a display that came back under another number, or
            // another display that took the number, is not the one that was changed.
            if (display.id == target.displayID &&
                DisplayIdentity::of(display).rawValue == target.displayIdentityRawValue) {
                present.push_back(display);
                takenNumbers.insert(display.id);
                break;
            }
        }
    }
    return present;
}

bool ColorRecovery::undoRecentColorChange(const RecentChangeRecoveryPrompt& prompt) {
    // Each display still present ends up in one of three tallies: restored, failed to restore, or
    // skipped for want of an undo value. If none is present, all three are empty, and the outcome
    // is made from that.
    std::vector<std::string> restoredLabels;
    std::vector<std::string> failedLabels;
    std::size_t skippedCount = 0;
    for (const auto& display : displaysForRecentChangePrompt(prompt)) {
        // Computed per display: restoring one may change how its look-alikes are keyed.
        const auto recovery = facets_.directory.recoveryIdentity(display);
        if (!effects().undoValue(recovery.rawValue)) {
            ++skippedCount;
            continue;
        }
        (restorePreviousSoftwareAdjustment(display) ? restoredLabels : failedLabels)
            .push_back(store_.displayLabel(display));
    }

    const auto outcome = RecentChangeUndoOutcome::make(restoredLabels, failedLabels, skippedCount);
    bool preferencesSaved = true;
    // Saved once after the loop, and only if a saved colour changed. Otherwise there was nothing
    // to store and `preferencesSaved` stays true.
    if (outcome.changedSavedColor) {
        preferencesSaved = store_.saveColorAdjustments();
    }
    // The prompt's own id is passed, whereas the undo of a single display clears with no id,
    // whichever prompt is up.
    if (!outcome.keepsPrompt) {
        facets_.recentChanges->clearRecentChangeRecoveryPrompt(prompt.id);
    }
    store_.reportStatus(outcome.statusMessage, preferencesSaved);
    facets_.recentChanges->appendRecoveryJournalEntry(outcome.journalStatus, std::string(undoJournalActionTitle),
                                                      outcome.statusMessage, outcome.journalDetail,
                                                      facets_.recentChanges->recoveryJournalTargets(prompt.targets));
    return outcome.succeeded;
}

} // namespace ulvo
