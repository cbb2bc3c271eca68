// Taking a display's software colour back: suspending and resuming the saved effect, comparing
// with neutral colour (until ended, or while a button is held), and undoing the last change of
// one display or of the recent-change prompt.

#include <set>
#include <utility>

#include "Models/ColorOutput/DisplayInstanceKey.h"
#include "Models/RecoveryJournal/QuillaneRecentChangeUndoOutcome.h"
#include "Services/DisplayStore/DisplayStore.h"

namespace ulvo {

namespace {

// Several outcomes have a second text for when software colour is switched off: the saved value is
// kept then too, but the screen stays at its original colour, so the usual text would claim
// something the user cannot see.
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
constexpr std::string_view staleUndoRequestStatus = "이미 지난 되돌리기 요청입니다";
constexpr std::string_view undoJournalActionTitle = "되돌리기";
constexpr std::string_view lastChangeUndoJournalDetail = "이 화면의 직전 Ulvo 화면 색감 변경을 되돌렸습니다.";

} // namespace

// A display without an entry counts as active, so one that was never suspended or compared needs
// no record. The key is the raw value of the recovery identity, not the display number.
QuillaneEffectRecoveryMode DisplayStore::effectRecoveryMode(const std::string& recoveryRawValue) const {
    const auto& modes = internals_.effectRecoveryState.modesByDisplayIdentity;
    const auto found = modes.find(recoveryRawValue);
    return found == modes.end() ? QuillaneEffectRecoveryMode::active : found->second;
}

// Drops the session and the tokens of its holders, but writes no colour and leaves the mode alone;
// both are up to the caller. A button released afterwards finds no token and changes nothing.
// Without a session this does nothing.
void DisplayStore::forgetTemporaryNeutralComparison(const std::string& recoveryRawValue) {
    auto& sessions = internals_.temporaryNeutralComparisonSessions;
    const auto found = sessions.find(recoveryRawValue);
    if (found == sessions.end()) {
        return;
    }
    // The tokens go first, because the session holds the only list of which ones belong to it.
    for (const auto& tokenID : found->second.tokenIDs) {
        internals_.temporaryNeutralComparisonTokens.erase(tokenID);
    }
    sessions.erase(found);
}

// Writes neutral colour to the display and marks it suspended, leaving the saved colours as they
// are so that resumeQuillaneEffect can bring them back. If the write fails, neither the mode nor a
// running comparison is touched.
void DisplayStore::suspendQuillaneEffect(DisplayID displayID) {
    const auto visible = visibleDisplayOrReportNotFound(displayID);
    if (!visible) {
        return;
    }
    const DisplaySnapshot& display = *visible;
    const auto recovery = recoveryIdentity(display);
    if (!applyColorAdjustment(ColorAdjustment(), displayID, DisplayIdentity::of(display))) {
        return;
    }
    // A button still held would otherwise bring the saved colour back when released.
    forgetTemporaryNeutralComparison(recovery.rawValue);
    internals_.effectRecoveryState.setMode(QuillaneEffectRecoveryMode::suspended, recovery);
    syncRecoverySnapshotsForVisibleDisplays();
    reportStatus(effectSuspendedStatus);
}

// Writes the display's current colour value again and marks the display active. The mode changes
// only after the write succeeded, so a failed resume leaves a suspended display suspended and can
// be repeated.
void DisplayStore::resumeQuillaneEffect(DisplayID displayID) {
    const auto visible = visibleDisplayOrReportNotFound(displayID);
    if (!visible) {
        return;
    }
    const DisplaySnapshot& display = *visible;
    const auto recovery = recoveryIdentity(display);
    if (!applyColorAdjustment(colorAdjustment(displayID), displayID, DisplayIdentity::of(display))) {
        return;
    }
    // The screen shows the saved colour now; a hold still registered would make a later press
    // join it without writing neutral.
    forgetTemporaryNeutralComparison(recovery.rawValue);
    internals_.effectRecoveryState.setMode(QuillaneEffectRecoveryMode::active, recovery);
    syncRecoverySnapshotsForVisibleDisplays();
    // Software colour being off is tested first, because then the screen does not show the saved
    // colour whether or not one exists. Only after that does it matter whether a value is stored
    // under the display's key.
    if (!state_.softwareColorCorrectionEnabled.value()) {
        reportStatus(effectResumedWhileCorrectionOffStatus);
    } else if (state_.colorAdjustments.value().contains(colorAdjustmentStorageKey(display))) {
        reportStatus(effectResumedStatus);
    } else {
        reportStatus(effectResumedWithoutSavedValueStatus);
    }
}

// The comparison that lasts until it is ended. Unlike the one held by a button, it registers no
// session and no token; the mode comparingStock is its only record. A press of the hold button
// meanwhile is refused, because beginTemporaryNeutralComparison then finds no session to join and
// a mode that is not active.
void DisplayStore::enterStockComparison(DisplayID displayID) {
    const auto visible = visibleDisplayOrReportNotFound(displayID);
    if (!visible) {
        return;
    }
    const DisplaySnapshot& display = *visible;
    const auto recovery = recoveryIdentity(display);
    if (!state_.softwareColorCorrectionEnabled.value()) {
        reportStatus(stockComparisonWithoutCorrectionStatus);
        return;
    }
    // Refuses a suspended display, and also one already being compared, since both kinds of
    // comparison use the mode comparingStock.
    if (effectRecoveryMode(recovery.rawValue) != QuillaneEffectRecoveryMode::active) {
        reportStatus(comparisonNeedsActiveEffectStatus);
        return;
    }
    if (!applyColorAdjustment(ColorAdjustment(), displayID, DisplayIdentity::of(display))) {
        return;
    }
    internals_.effectRecoveryState.setMode(QuillaneEffectRecoveryMode::comparingStock, recovery);
    syncRecoverySnapshotsForVisibleDisplays();
    reportStatus(stockComparisonStartedStatus);
}

// Puts the current colour value back and makes the display active. It also ends a comparison held
// by a button, so releasing that button later writes nothing more.
void DisplayStore::exitStockComparison(DisplayID displayID) {
    const auto visible = visibleDisplayOrReportNotFound(displayID);
    if (!visible) {
        return;
    }
    const DisplaySnapshot& display = *visible;
    const auto recovery = recoveryIdentity(display);
    if (!applyColorAdjustment(colorAdjustment(displayID), displayID, DisplayIdentity::of(display))) {
        return;
    }
    forgetTemporaryNeutralComparison(recovery.rawValue);
    internals_.effectRecoveryState.setMode(QuillaneEffectRecoveryMode::active, recovery);
    syncRecoverySnapshotsForVisibleDisplays();
    reportStatus(state_.softwareColorCorrectionEnabled.value() ? stockComparisonEndedStatus
                                                               : stockComparisonEndedWhileCorrectionOffStatus);
}

// Starts or joins a comparison that lasts while a button is held; the token returned must go to
// endTemporaryNeutralComparison. Each display has one session with a set of holders. With two
// presses A and B, A writes neutral and the set is {A}; B only joins, giving {A, B}. Releasing A
// leaves {B}, and releasing B restores the colour. No token is returned when the display is not
// visible, software colour is off, the effect is not active or the write fails.
std::optional<QuillaneTemporaryNeutralComparisonToken> DisplayStore::beginTemporaryNeutralComparison(
    DisplayID displayID) {
    const auto visible = visibleDisplayOrReportNotFound(displayID);
    if (!visible) {
        return std::nullopt;
    }
    const DisplaySnapshot& display = *visible;
    const auto recovery = recoveryIdentity(display);
    if (!state_.softwareColorCorrectionEnabled.value()) {
        reportStatus(holdComparisonWithoutCorrectionStatus);
        return std::nullopt;
    }
    auto token = QuillaneTemporaryNeutralComparisonToken::fresh(recovery.rawValue);

    auto& sessions = internals_.temporaryNeutralComparisonSessions;
    if (const auto running = sessions.find(recovery.rawValue); running != sessions.end()) {
        if (effectRecoveryMode(recovery.rawValue) == QuillaneEffectRecoveryMode::comparingStock) {
            // The display already shows neutral colour: one more holder, nothing to write.
            running->second.tokenIDs.insert(token.id);
            // Kept beside the session's own set so that a release, which knows only its token, can
            // find the session.
            internals_.temporaryNeutralComparisonTokens[token.id] = recovery.rawValue;
            reportStatus(holdComparisonStartedStatus);
            return token;
        }
        // A change or an undo took the display back while it was held (a release that failed
        // to write back leaves one too): the screen is not neutral, so start afresh.
        forgetTemporaryNeutralComparison(recovery.rawValue);
    }
    const auto currentMode = effectRecoveryMode(recovery.rawValue);
    if (currentMode != QuillaneEffectRecoveryMode::active) {
        reportStatus(comparisonNeedsActiveEffectStatus);
        return std::nullopt;
    }
    // Written before anything is registered, so a failed write leaves no session, token or changed
    // mode to clean up.
    if (!applyTemporaryColorAdjustment(ColorAdjustment(), displayID)) {
        return std::nullopt;
    }
    // The identity and number are stored because the display may be gone when the comparison ends.
    // The previous mode is what the restore goes back to; after the check above it is active.
    sessions[recovery.rawValue] = TemporaryNeutralComparisonSession{recovery, displayID, currentMode, {token.id}};
    internals_.temporaryNeutralComparisonTokens[token.id] = recovery.rawValue;
    internals_.effectRecoveryState.setMode(QuillaneEffectRecoveryMode::comparingStock, recovery);
    syncRecoverySnapshotsForVisibleDisplays();
    reportStatus(holdComparisonStartedStatus);
    return token;
}

// Releases one holder and restores the colour when the last one lets go. An empty token is
// accepted, so the result of a refused beginTemporaryNeutralComparison can be passed on unchecked.
void DisplayStore::endTemporaryNeutralComparison(const std::optional<QuillaneTemporaryNeutralComparisonToken>& token) {
    if (!token) {
        return;
    }
    auto& tokens = internals_.temporaryNeutralComparisonTokens;
    const auto mapped = tokens.find(token->id);
    if (mapped == tokens.end()) {
        // Already ended, cancelled, or taken over by a suspension.
        return;
    }
    // Copied, because erasing the token destroys the string it maps to.
    const std::string key = mapped->second;
    tokens.erase(mapped);

    auto& sessions = internals_.temporaryNeutralComparisonSessions;
    const auto running = sessions.find(key);
    if (running == sessions.end()) {
        return;
    }
    running->second.tokenIDs.erase(token->id);
    if (!running->second.tokenIDs.empty()) {
        return;
    }
    const auto session = running->second;
    if (restoreTemporaryNeutralComparison(session)) {
        sessions.erase(key);
    }
    // A failed write back keeps the comparison without holders, for a later cancel to retry.
}

// Ends every held comparison at once. True when all were restored, or none was running. Those
// whose write failed are registered again without holders, so a further call tries them again.
bool DisplayStore::cancelAllTemporaryNeutralComparisons() {
    // First, so that buttons still holding old tokens end nothing later.
    internals_.temporaryNeutralComparisonTokens.clear();
    if (internals_.temporaryNeutralComparisonSessions.empty()) {
        return true;
    }
    // The sessions are moved out first, so putting a failed one back does not change the map this
    // loop runs over.
    auto sessions = std::exchange(internals_.temporaryNeutralComparisonSessions, {});
    bool allRestored = true;
    for (auto& [key, session] : sessions) {
        // The tokens are gone already. An id left in a session that is kept could never be
        // released, so the set would never become empty and a later press and release would not
        // restore the colour.
        session.tokenIDs.clear();
        if (!restoreTemporaryNeutralComparison(session)) {
            allRestored = false;
            internals_.temporaryNeutralComparisonSessions[key] = session;
        }
    }
    return allRestored;
}

// Writes the colour that belongs on the display once the comparison is over and settles its mode.
// The caller removes the session on true. A vanished display also counts as true, because there is
// nothing left to write to and a retry would not help.
bool DisplayStore::restoreTemporaryNeutralComparison(const TemporaryNeutralComparisonSession& session) {
    // What the comparison put in place goes back to the mode it replaced; a mode someone set
    // since (a suspension, a change) is the newer choice and stays.
    const auto currentMode = effectRecoveryMode(session.identity.rawValue);
    const auto modeAfter =
        currentMode == QuillaneEffectRecoveryMode::comparingStock ? session.previousMode : currentMode;

    // Number and identity must both match, so another monitor that has taken over the number does
    // not receive this display's colour.
    const auto comparedInstance = displayInstanceKey(session.identity.rawValue, session.displayID);
    const DisplaySnapshot* compared = nullptr;
    for (const auto& display : state_.displays.value()) {
        if (display.id == session.displayID &&
            displayInstanceKey(recoveryIdentity(display).rawValue, display.id) == comparedInstance) {
            compared = &display;
            break;
        }
    }
    if (!compared) {
        internals_.effectRecoveryState.setMode(modeAfter, session.identity);
        syncRecoverySnapshotsForVisibleDisplays();
        reportStatus(holdComparisonDisplayGoneStatus);
        return true;
    }

    // Ending a comparison does not always bring the saved colour back. If the display was
    // suspended meanwhile, modeAfter is suspended and neutral is written; the same happens when
    // software colour was switched off.
    const bool showsSavedColor =
        state_.softwareColorCorrectionEnabled.value() && modeAfter == QuillaneEffectRecoveryMode::active;
    const auto output = showsSavedColor ? colorAdjustment(compared->id) : ColorAdjustment();
    // On failure the mode is not set here. A display still marked comparingStock can therefore be
    // joined by a later press, whose release tries the restore again.
    if (!applyTemporaryColorAdjustment(output, session.displayID)) {
        syncRecoverySnapshotsForVisibleDisplays();
        return false;
    }
    internals_.effectRecoveryState.setMode(modeAfter, session.identity);
    syncRecoverySnapshotsForVisibleDisplays();
    reportStatus(holdComparisonEndedStatus);
    return true;
}

// Takes back the last colour change of one display, on the screen and in the published saved
// colours. False when there is nothing to undo or the write fails; the saved colours and the undo
// entry then stay as they were. Preferences are not saved here: the callers do that, once even for
// several displays.
bool DisplayStore::restorePreviousSoftwareAdjustment(const DisplaySnapshot& display) {
    const auto recovery = recoveryIdentity(display);
    auto& undo = internals_.effectRecoveryState.undoByDisplayIdentity;
    const auto entry = undo.find(recovery.rawValue);
    if (entry == undo.end()) {
        return false;
    }
    const QuillanePreviousAdjustment previous = entry->second;
    const auto storageKey = colorAdjustmentStorageKey(display);
    // No previous adjustment means nothing was saved before the change: neutral is written, and
    // the saved value is erased below rather than replaced by a neutral one.
    const ColorAdjustment restored = previous.adjustment() ? *previous.adjustment() : ColorAdjustment();
    if (!applyColorAdjustment(restored, display.id, DisplayIdentity::of(display))) {
        return false;
    }

    auto adjustments = state_.colorAdjustments.value();
    if (previous.adjustment()) {
        adjustments[storageKey] = *previous.adjustment();
    } else {
        adjustments.erase(storageKey);
    }
    publishIfChanged(state_.colorAdjustments, std::move(adjustments));

    // Each undo value is used once; a second undo finds none until another change records one.
    undo.erase(recovery.rawValue);
    // The restored colour is on the screen: a comparison or suspension of the display is over.
    forgetTemporaryNeutralComparison(recovery.rawValue);
    internals_.effectRecoveryState.setMode(QuillaneEffectRecoveryMode::active, recovery);
    syncRecoverySnapshotsForVisibleDisplays();
    return true;
}

void DisplayStore::undoLastSoftwareAdjustment(DisplayID displayID) {
    const auto visible = visibleDisplayOrReportNotFound(displayID);
    if (!visible) {
        return;
    }
    const DisplaySnapshot& display = *visible;
    const auto recovery = recoveryIdentity(display);
    const auto& undo = internals_.effectRecoveryState.undoByDisplayIdentity;
    const auto entry = undo.find(recovery.rawValue);
    if (entry == undo.end()) {
        reportStatus(nothingToUndoStatus);
        return;
    }
    // Read before the restore, which erases the entry that `entry` points to.
    const bool restoresSavedValue = entry->second.adjustment() != nullptr;
    if (!restorePreviousSoftwareAdjustment(display)) {
        return;
    }
    // A failed save does not take the restored colour back. The status receives the result, and
    // the undo is journalled either way.
    internals_.preferences.displayAdjustments = state_.colorAdjustments.value();
    const bool preferencesSaved = savePreferences();
    // Whatever display the prompt named: its offer may refer to a value that is gone now.
    clearRecentChangeRecoveryPrompt(std::nullopt);

    const auto status = restoresSavedValue ? lastChangeUndoneStatus : lastChangeUndoneToNothingSavedStatus;
    reportStatus(status, preferencesSaved);
    appendRecoveryJournalEntry(QuillaneRecoveryJournalStatus::undone, std::string(undoJournalActionTitle),
                               std::string(status), std::string(lastChangeUndoJournalDetail),
                               recoveryJournalTargets(std::vector<DisplaySnapshot>{display}));
}

// Returns the prompt's displays that are still present, in the order of its targets and at most
// one per number. A number counts as taken only after a match: with targets (5, A) and (5, B) and
// display 5 now being B, the first finds nothing and the second is still accepted.
std::vector<DisplaySnapshot> DisplayStore::displaysForRecentChangePrompt(
    const QuillaneRecentChangeRecoveryPrompt& prompt) const {
    std::vector<DisplaySnapshot> present;
    std::set<DisplayID> takenNumbers;
    for (const auto& target : prompt.targets) {
        if (takenNumbers.contains(target.displayID)) {
            continue;
        }
        for (const auto& display : state_.displays.value()) {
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

bool DisplayStore::undoRecentChangeRecoveryPrompt(const UUID& id) {
    const auto& current = state_.recentChangeRecoveryPrompt.value();
    if (!current || current->id != id) {
        reportStatus(staleUndoRequestStatus);
        return false;
    }
    // A copy, because clearing the prompt below empties the state while the targets are still
    // needed for the journal.
    const QuillaneRecentChangeRecoveryPrompt prompt = *current;
    // A prompt for a mode switch or arrangement has its own undo; the software colour values below
    // are not involved.
    if (internals_.displayConfigurationChange && internals_.displayConfigurationChange->promptID == prompt.id) {
        return undoDisplayConfigurationChange(prompt);
    }

    std::vector<std::string> restoredLabels;
    std::vector<std::string> failedLabels;
    // Counts displays that are present but have no undo value. Displays that have gone are not in
    // the list at all and are not counted.
    std::size_t skippedCount = 0;
    for (const auto& display : displaysForRecentChangePrompt(prompt)) {
        // Computed per display: restoring one may change how its look-alikes are keyed.
        const auto recovery = recoveryIdentity(display);
        if (!internals_.effectRecoveryState.undoByDisplayIdentity.contains(recovery.rawValue)) {
            ++skippedCount;
            continue;
        }
        (restorePreviousSoftwareAdjustment(display) ? restoredLabels : failedLabels).push_back(displayLabel(display));
    }

    const auto outcome = QuillaneRecentChangeUndoOutcome::make(restoredLabels, failedLabels, skippedCount);
    bool preferencesSaved = true;
    // One save covers all the displays restored in the loop, and it is left out when no saved
    // colour changed.
    if (outcome.changedSavedColor) {
        internals_.preferences.displayAdjustments = state_.colorAdjustments.value();
        preferencesSaved = savePreferences();
    }
    // A prompt that is kept can be used again: displays that failed still have their undo value,
    // while those already restored are skipped the next time.
    if (!outcome.keepsPrompt) {
        clearRecentChangeRecoveryPrompt(prompt.id);
    }
    reportStatus(outcome.statusMessage, preferencesSaved);
    // Names every target of the prompt, including displays no longer present.
    appendRecoveryJournalEntry(outcome.journalStatus, std::string(undoJournalActionTitle), outcome.statusMessage,
                               outcome.journalDetail, recoveryJournalTargets(prompt.targets));
    return outcome.succeeded;
}

} // namespace ulvo
