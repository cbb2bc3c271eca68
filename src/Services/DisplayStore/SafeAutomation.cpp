// Safe automation: automation URLs and D-Bus actions apply a saved preset or the software colour of a
// work mode to a named target. Nothing here touches monitor settings, brightness, modes or
// profiles.

#include "Services/DisplayStore/SafeAutomation.h"

#include <utility>

#include "Foundation/Clock.h"

#include "Models/Scenes/SceneTargets.h"
#include "Models/Automation/AutomationLookup.h"
#include "Models/Automation/AutomationCommand.h"
#include "Models/Automation/AutomationURLParser.h"
#include "Models/Automation/SafeAutomationStatusText.h"
#include "Models/ColorOutput/ColorAdjustmentApplySignature.h"
#include "Models/ColorOutput/DisplayInstanceKey.h"
#include "Models/DisplayIdentity.h"
#include "Platform/Shared/BoundedPrivateLock.h"
#include "Services/Gamma/GammaControlling.h"
#include "Services/Preferences/PreferencesStoring.h"
#include "Services/DisplayStore/DisplayStoreColorEffectOperations.h"
#include "Services/DisplayStore/DisplayStoreColorOperations.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDependencies.h"
#include "Services/DisplayStore/DisplayStorePresetOperations.h"
#include "Services/DisplayStore/DisplayStoreRecentChangeOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {

namespace {

// A head is not shown alone: headed() joins it with a detail, here the parser's error text, and
// assignStatusMessage takes the result. The texts whose names end in Status go to reportStatus as
// they stand.
constexpr std::string_view automationURLErrorHead = "자동화 URL 오류";
constexpr std::string_view duplicateAutomationURLStatus = "중복 자동화 URL을 무시했습니다";
constexpr std::string_view openAutomationURLStatus = "Ulvo 자동화 URL을 받았습니다";
constexpr std::string_view diagnosticsAutomationURLStatus =
    "진단 자동화 URL을 받았습니다. 설정 > 지원에서 리포트 미리보기를 확인하세요";
// Besides the status line, this reaches the caller of performSafeAutomation as the message of its
// result.
constexpr std::string_view automationSwitchedOffStatus =
    "D-Bus·URL 자동화가 꺼져 있습니다. 설정에서 먼저 켜야 외부 링크가 저장된 화면 색감을 적용합니다.";
constexpr std::string_view noActiveAutomationDisplayStatus = "자동화할 활성 디스플레이가 없습니다";
// For a display that was found by its selector but for which SceneTargeting::adjustment has no
// value in the work mode; an unknown selector is reported by resolveAutomationDisplay instead.
constexpr std::string_view noSceneValueForAutomationDisplayStatus =
    "이 디스플레이에 적용할 자동화 작업 모드 색상값이 없습니다";
// The cause of a refused save when the preferences store gives no words of its own.
constexpr std::string_view saveReservationRefusedCause = "설정 저장 잠금을 얻지 못했습니다";
// Journal titles are passed on as they stand, so they stay Korean like the journal summaries,
// whatever language the status line uses.
constexpr std::string_view automationPresetJournalTitle = "자동화 프리셋";
constexpr std::string_view automationSceneJournalTitle = "자동화 작업 모드";

// Puts the built-in entries before the custom ones and drops no duplicates, so a custom entry that
// shares a name with a built-in one stays in the list and the lookup sees both.
template <typename Item>
std::vector<Item> automationSearchList(const std::vector<Item>& builtIns, const std::vector<Item>& custom) {
    std::vector<Item> list = builtIns;
    list.insert(list.end(), custom.begin(), custom.end());
    return list;
}

// The zero test comes first, so a request that wrote nothing is blocked whatever else happened.
// Two written and none failed or skipped gives applied; two written with one failed, or with one
// look-alike skipped, gives partial.
RecoveryJournalStatus automationJournalStatus(int writtenCount, bool anyFailed, int skippedAmbiguousCount) {
    if (writtenCount == 0) return RecoveryJournalStatus::blocked;
    return anyFailed || skippedAmbiguousCount > 0 ? RecoveryJournalStatus::partial : RecoveryJournalStatus::applied;
}

} // namespace

SafeAutomation::SafeAutomation(DisplayStoreCore& store, SafeAutomationFacets facets) : store_(store), facets_(facets) {}

SafeAutomation::~SafeAutomation() = default;

// A const method that still hands out the store's state for writing: writeAutomationColor
// publishes new colour adjustments through it.
DisplayStoreState& SafeAutomation::state() const {
    return store_.publishedState();
}

// A malformed URL is not refused here. The parse result goes to the other overload, where dispatch
// hands the error back and it is put in the status line.
bool SafeAutomation::handleAutomationURL(std::string_view url) {
    return handleAutomationURL(AutomationURLParser::parse(std::string(url)));
}

// Returns false for a grammar error, for a repeat and for a command that did not fully succeed. A
// caller that must tell a repeat from a failure passes `ignoredAsRepeat`, which is cleared first
// so that an old value cannot survive an early return.
bool SafeAutomation::handleAutomationURL(const ParsedAutomationURL& url, bool* ignoredAsRepeat) {
    if (ignoredAsRepeat) *ignoredAsRepeat = false;
    // Monotonic: a wall clock set back must not make a new request look like a repeat.
    const MonotonicInstant now = store_.dependencies().clock->monotonicNow();
    // This step only classifies the URL as an error, a repeat or a command to run. It is
    // remembered further down, by recordHandled, once the outcome is known. The pointers and
    // references taken below point into `dispatched`, so it has to stay alive until the end.
    auto dispatched = urlCoordinator_.dispatch(url, now);
    if (const auto* error = std::get_if<AutomationURLError>(&dispatched)) {
        // The grammar's descriptions exist in Korean only.
        store_.assignStatusMessage(
            SafeAutomationStatusText::headed(automationURLErrorHead, error->errorDescription(), store_.language()));
        return false;
    }
    const auto& result = std::get<AutomationURLDispatchResult>(dispatched);
    const auto* dispatch = std::get_if<AutomationURLDispatch>(&result.value);
    // A result without a dispatch is a repeat of a request already recorded. It changes no
    // display, and only the flag and the status line tell of it.
    if (dispatch == nullptr) {
        store_.reportStatus(duplicateAutomationURLStatus);
        if (ignoredAsRepeat) *ignoredAsRepeat = true;
        return false;
    }
    const auto execution = executeAutomationCommand(dispatch->command);
    // Recorded after the run, so a request that changed nothing can be sent again. With automation
    // switched off, for example, the result is {false, false} and nothing is recorded; the same
    // URL then works as soon as the user has switched automation on.
    if (execution.recordsDispatch) urlCoordinator_.recordHandled(*dispatch);
    return execution.handled;
}

// Gives two answers: whether the command was handled, and whether the URL should be remembered as
// handled. Opening and diagnostics only set the status line and return before
// performSafeAutomation, so they work even while preset automation is switched off.
SafeAutomation::AutomationCommandExecutionResult SafeAutomation::executeAutomationCommand(
    const AutomationCommand& command) {
    constexpr auto source = SafeAutomationSource::url;
    if (std::holds_alternative<AutomationCommand::Open>(command.value)) {
        store_.reportStatus(openAutomationURLStatus);
        return {true, true};
    }
    if (std::holds_alternative<AutomationCommand::Diagnostics>(command.value)) {
        store_.reportStatus(diagnosticsAutomationURLStatus);
        return {true, true};
    }
    SafeAutomationResult result;
    if (const auto* preset = std::get_if<AutomationCommand::ApplySafePreset>(&command.value)) {
        result = performSafeAutomation(SafeAutomationCommand::preset(preset->presetQuery, preset->target, source));
    } else {
        // std::get throws if the command holds another alternative, so a new kind of command needs
        // its own branch above this one.
        const auto& scene = std::get<AutomationCommand::ApplySafeScene>(command.value);
        result = performSafeAutomation(SafeAutomationCommand::scene(scene.sceneQuery, scene.target, source));
    }
    // A request that changed some displays is remembered even though part of it failed, so that
    // a repeat delivery does not write the others twice.
    return {result.succeeded, result.succeeded || result.didChangeDisplays};
}

// Both kinds of command pass the user's switch here, before any lookup or lock. The result's
// message is read back from the status line, so each path below has to set its status before it
// returns.
SafeAutomationResult SafeAutomation::performSafeAutomation(const SafeAutomationCommand& command) {
    if (!state().urlPresetAutomationEnabled.value()) {
        store_.reportStatus(automationSwitchedOffStatus);
        // Read after reportStatus, so the caller gets the refusal just reported and not the text
        // that stood there before.
        return {false, false, state().statusMessage.value()};
    }
    // Every lock the request takes (the preferences', then the settings file's for the journal)
    // shares the one bound that the caller was promised.
    platform::LockWaitBudget lockWait;
    AutomationApplyResult applied;
    if (const auto* preset = std::get_if<SafeAutomationCommand::Preset>(&command.value)) {
        applied = applyAutomationPreset(preset->query, preset->target, command.source);
    } else {
        const auto& scene = std::get<SafeAutomationCommand::Scene>(command.value);
        applied = applyAutomationScene(scene.query, scene.target, command.source);
    }
    // The helpers return flags without a text; the status line they left behind is the message. A
    // new failure path that forgets to set it would return the text of some earlier action.
    return {applied.succeeded, applied.didChangeDisplays, state().statusMessage.value()};
}

// On failure the reason is already in the status line when nullopt comes back, so callers just
// return and add no message of their own.
std::optional<DisplaySnapshot> SafeAutomation::resolveAutomationDisplay(const std::string& selector) {
    const auto found = AutomationLookup::display(selector, state().displays.value());
    using Lookup = AutomationLookupResult<DisplaySnapshot>;
    if (const auto* success = std::get_if<Lookup::Success>(&found.value)) return success->match;
    // Several matches are refused rather than settled by picking the first one, which could colour
    // the wrong screen. The candidates are listed so that the user can choose an id.
    if (const auto* ambiguous = std::get_if<Lookup::Ambiguous>(&found.value)) {
        store_.assignStatusMessage(SafeAutomationStatusText::headed(
            "자동화 디스플레이 식별자가 중복됩니다. display id를 사용하세요",
            AutomationLookup::candidateList(ambiguous->candidates), store_.language()));
    } else {
        store_.assignStatusMessage(
            SafeAutomationStatusText::headed("자동화 디스플레이를 찾지 못했습니다", selector, store_.language()));
    }
    return std::nullopt;
}

// Turns the query and the target into a preset and a list of displays, then hands both to the
// overload that writes. No lock is taken and no screen touched until both are resolved.
SafeAutomation::AutomationApplyResult SafeAutomation::applyAutomationPreset(const std::string& query,
                                                                            const AutomationTarget& target,
                                                                            SafeAutomationSource source) {
    // The preset first: an unknown preset is reported whatever the target.
    const auto found =
        AutomationLookup::preset(query, automationSearchList(DisplayPreset::builtIns(), state().customPresets.value()));
    using Lookup = AutomationLookupResult<DisplayPreset>;
    if (const auto* ambiguous = std::get_if<Lookup::Ambiguous>(&found.value)) {
        store_.assignStatusMessage(SafeAutomationStatusText::headed(
            "자동화 프리셋 이름이 중복됩니다. id를 사용하세요", AutomationLookup::candidateList(ambiguous->candidates),
            store_.language()));
        return {};
    }
    const auto* success = std::get_if<Lookup::Success>(&found.value);
    if (success == nullptr) {
        store_.assignStatusMessage(
            SafeAutomationStatusText::headed("자동화 프리셋을 찾지 못했습니다", query, store_.language()));
        return {};
    }
    if (const auto* display = std::get_if<AutomationTarget::Display>(&target.value)) {
        const auto resolved = resolveAutomationDisplay(display->selector);
        if (!resolved) return {};
        // One named display becomes a list of one, so it takes the same path of reserving,
        // writing, saving and journalling as a request for all displays.
        return applyAutomationPreset(success->match, {*resolved}, source);
    }
    // A copy of the published list, so the loop that writes the displays does not depend on that
    // list staying unchanged meanwhile.
    const auto displays = state().displays.value();
    if (displays.empty()) {
        store_.reportStatus(noActiveAutomationDisplayStatus);
        return {};
    }
    return applyAutomationPreset(success->match, displays, source);
}

// Callers must hold the returned reservation until the save is done, since saveColorAdjustments
// takes it. Nullopt means that the refusal has already been reported and journalled, so they
// return an empty result.
std::optional<PreferencesWriteReservation> SafeAutomation::reserveAutomationSave(
    SafeAutomationStatusText::Subject subject, const std::vector<DisplaySnapshot>& targets,
    SafeAutomationSource source) {
    std::string problem;
    auto reservation = store_.dependencies().preferencesStore->reserveWrite(&problem);
    if (reservation) {
        // Nobody else saves until this request has: it changes what is stored now, and a value
        // another process saved since this store last looked is not taken for this one's.
        store_.adoptStoredPreferences();
        return reservation;
    }
    // reserveWrite has put its reason in `problem`. It may be empty, in which case reportUnsaved
    // uses the general cause.
    reportUnsaved(subject, problem, targets, source);
    return std::nullopt;
}

// Serves both a save that could not be reserved and one that failed after the screens were
// written. The refusal is built twice from the same cause: in the store's language for the status
// line and in Korean for the journal.
void SafeAutomation::reportUnsaved(SafeAutomationStatusText::Subject subject, const std::string& cause,
                                   const std::vector<DisplaySnapshot>& targets, SafeAutomationSource source) {
    // The store's words name the file and what holds it, in the language asked for.
    const auto refusal = [&](Language language) {
        return SafeAutomationStatusText::saveUnavailable(
            subject, localizedString(language, cause.empty() ? std::string(saveReservationRefusedCause) : cause),
            language);
    };
    // Needed for the journal detail alone, which is asked for with 0 written displays: after
    // either kind of refusal none keeps the new colour.
    const bool correctionEnabled = state().softwareColorCorrectionEnabled.value();
    store_.reportRefusal(refusal(store_.language()));
    facets_.recentChanges.appendRecoveryJournalEntry(
        RecoveryJournalStatus::blocked,
        std::string(subject == SafeAutomationStatusText::Subject::preset ? automationPresetJournalTitle
                                                                         : automationSceneJournalTitle),
        refusal(Language::korean),
        SafeAutomationStatusText::journalDetail(subject, source, 0, false, correctionEnabled),
        facets_.recentChanges.recoveryJournalTargets(targets));
}

// `written` are the displays whose tables changed and must be put back; `attempted` are those the
// request was meant for, which the journal names. With three attempted and two written, two are
// set back and three are journalled. The empty result also leaves the URL unrecorded, so it can be
// sent again.
SafeAutomation::AutomationApplyResult SafeAutomation::setBackUnsaved(
    SafeAutomationStatusText::Subject subject, const std::map<std::string, ColorAdjustment>& savedBefore,
    const std::vector<DisplaySnapshot>& written, const std::vector<DisplaySnapshot>& attempted,
    SafeAutomationSource source) {
    // The save failed after the tables were written (the reservation held every lock, so a full
    // disk or a file that could not be replaced): the screens go back to what is saved, so that
    // nothing shows a colour that the next start would not bring back, and the request is a
    // refusal like one that could not reserve the save.
    const auto cause = store_.preferencesNotSavedText();
    const auto notSetBack = facets_.softwareColor.setBackUnsavedColor(savedBefore, written);
    reportUnsaved(subject, cause, attempted, source);
    // Has to follow reportUnsaved, which sets the refusal in the status line; this adds to it the
    // text about displays that could not be set back.
    if (!notSetBack.empty()) store_.assignStatusMessage(state().statusMessage.value() + notSetBack);
    return {};
}

// Takes two values because they differ while software colour is off: `written` goes to the screen
// and `saved` into the preferences. Returns the error of a refused write, and in that case leaves
// undo, the stored adjustments and the signature untouched.
std::optional<DisplayControlError> SafeAutomation::writeAutomationColor(const DisplaySnapshot& display,
                                                                        const ColorAdjustment& written,
                                                                        const ColorAdjustment& saved) {
    // The controller holds the gamma gate's lock around the table write.
    if (auto refused = store_.dependencies().gammaController->apply(written, display.id)) return refused;
    // Runs after the table write, so a refused display gets no undo step, and before the new value
    // is published, while the state still holds the previous one.
    facets_.softwareColor.recordUndoAndActivate(display);
    // The key is computed after the earlier displays were stored: storing one can change how its
    // look-alike siblings are keyed.
    auto adjustments = state().colorAdjustments.value();
    // Stores the requested value even when the screen was written neutral. This changes the
    // published state only; the caller saves once, after its loop.
    adjustments[facets_.softwareColor.colorAdjustmentStorageKey(display)] = saved;
    store_.publishIfChanged(state().colorAdjustments, std::move(adjustments));
    // The signature comes from `written`, because it has to describe what the screen now shows and
    // not what is stored. The key joins identity and display number, which keeps two look-alike
    // displays apart.
    facets_.colorEffects.recordAppliedSignature(displayInstanceKey(DisplayIdentity::of(display).rawValue, display.id),
                                                stableApplySignature(written));
    return std::nullopt;
}

// Works in a fixed order: reserve the save, write the displays, save once, then report and
// journal. One display that refuses does not stop the others; it is collected as a failure.
SafeAutomation::AutomationApplyResult SafeAutomation::applyAutomationPreset(const DisplayPreset& preset,
                                                                            const std::vector<DisplaySnapshot>& to,
                                                                            SafeAutomationSource source) {
    // Read once, so that the values written, the status text and the journal all describe the same
    // setting.
    const bool correctionEnabled = state().softwareColorCorrectionEnabled.value();
    // With software colour off the preset is kept for later and the screen stays neutral.
    const ColorAdjustment written = correctionEnabled ? preset.adjustment : ColorAdjustment();
    // A preset that could not be saved would show on the screens and be gone at the next start.
    const auto reservation = reserveAutomationSave(SafeAutomationStatusText::Subject::preset, to, source);
    if (!reservation) return {};
    // Taken after the reservation, which may have brought in adjustments stored by another
    // process, and before the first write. Taken earlier, a failed save would set the screens back
    // to outdated values.
    const auto savedBefore = state().colorAdjustments.value();
    std::vector<DisplaySnapshot> writtenDisplays;
    std::vector<SafeAutomationStatusText::WriteOutcome::Failure> failures;
    for (const auto& display : to) {
        if (const auto refused = writeAutomationColor(display, written, preset.adjustment)) {
            failures.push_back({store_.displayLabel(display), refused->description()});
        } else {
            writtenDisplays.push_back(display);
        }
    }
    const int writtenCount = static_cast<int>(writtenDisplays.size());
    // If all displays refused, no adjustment changed and there is nothing to save; the code goes
    // on to report the failures. Otherwise one save covers all displays written, under the
    // reservation still held.
    if (writtenCount > 0 && !store_.saveColorAdjustments(*reservation)) {
        return setBackUnsaved(SafeAutomationStatusText::Subject::preset, savedBefore, writtenDisplays, to, source);
    }

    SafeAutomationStatusText::WriteOutcome outcome;
    outcome.subject = SafeAutomationStatusText::Subject::preset;
    outcome.writtenCount = writtenCount;
    outcome.failures = failures;
    outcome.correctionEnabled = correctionEnabled;
    // The name is set twice on the same outcome: first in Korean for the journal summary, then in
    // the store's language for the status line. Each writeResult call must come after the matching
    // name.
    outcome.name = preset.displayName(Language::korean);
    const std::string journalSummary = SafeAutomationStatusText::writeResult(outcome, Language::korean);
    outcome.name = preset.displayName(store_.language());
    store_.reportSettingStatus(SafeAutomationStatusText::writeResult(outcome, store_.language()), true);

    const bool anyFailed = !failures.empty();
    facets_.recentChanges.appendRecoveryJournalEntry(
        automationJournalStatus(writtenCount, anyFailed, 0), std::string(automationPresetJournalTitle), journalSummary,
        SafeAutomationStatusText::journalDetail(outcome.subject, source, writtenCount, anyFailed, correctionEnabled) +
            SafeAutomationStatusText::failureReasonLines(outcome, Language::korean),
        facets_.recentChanges.recoveryJournalTargets(to));
    // Success needs every display written, while a change needs only one. Three displays with one
    // refused give {false, true}: the caller hears of a failure, the journal says partial, and the
    // URL is still remembered.
    return {!anyFailed, writtenCount > 0};
}

// Finds the displays to write and the colour for each. Nullopt means there is nothing to apply and
// the status line already says why; a resolution that is returned has at least one target.
std::optional<AutomaticSceneTargetResolution> SafeAutomation::automationSceneTargets(const DisplayScene& scene,
                                                                                     const AutomationTarget& target) {
    if (const auto* selected = std::get_if<AutomationTarget::Display>(&target.value)) {
        const auto display = resolveAutomationDisplay(selected->selector);
        if (!display) return std::nullopt;
        const auto adjustment = SceneTargeting::adjustment(scene, *display);
        if (!adjustment) {
            store_.reportStatus(noSceneValueForAutomationDisplayStatus);
            return std::nullopt;
        }
        // A display named explicitly is written even when it has look-alikes.
        return AutomaticSceneTargetResolution{{{*display, *adjustment}}, 0};
    }
    const auto displays = state().displays.value();
    if (displays.empty()) {
        store_.reportStatus(noActiveAutomationDisplayStatus);
        return std::nullopt;
    }
    // Without a named display the presets' owner chooses, and it may leave out look-alikes it
    // cannot tell apart. The count of those travels on with the targets.
    auto resolution = facets_.presets.automaticSceneTargets(scene, displays);
    // A single usable target is enough to go on. Skipped look-alikes then show up in the result
    // text and make the journal entry partial.
    if (!resolution.targets.empty()) return resolution;
    // Tells apart two reasons for an empty list: the work mode has values but the displays they
    // belong to are ambiguous, or no connected display has a value in it.
    if (resolution.skippedAmbiguousCount > 0) {
        store_.reportStatus(
            facets_.presets.skippedAmbiguousSceneMessage(resolution.skippedAmbiguousCount, scene, std::string()));
    } else {
        store_.assignStatusMessage(
            SafeAutomationStatusText::headed("연결된 디스플레이에 적용할 자동화 작업 모드 색상값이 없습니다",
                                             scene.displayName(store_.language()), store_.language()));
    }
    return std::nullopt;
}

// The work mode is looked up before the target, so an unknown or ambiguous name is what gets
// reported even if the display is unknown too.
SafeAutomation::AutomationApplyResult SafeAutomation::applyAutomationScene(const std::string& query,
                                                                           const AutomationTarget& target,
                                                                           SafeAutomationSource source) {
    // Work modes with recorded monitor steps are not filtered: only their colour is applied.
    const auto found =
        AutomationLookup::scene(query, automationSearchList(DisplayScene::builtIns(), state().customScenes.value()));
    using Lookup = AutomationLookupResult<DisplayScene>;
    if (const auto* ambiguous = std::get_if<Lookup::Ambiguous>(&found.value)) {
        store_.assignStatusMessage(SafeAutomationStatusText::headed(
            "자동화 작업 모드 이름이 중복됩니다. id를 사용하세요",
            AutomationLookup::candidateList(ambiguous->candidates), store_.language()));
        return {};
    }
    const auto* success = std::get_if<Lookup::Success>(&found.value);
    if (success == nullptr) {
        store_.assignStatusMessage(
            SafeAutomationStatusText::headed("자동화 작업 모드를 찾지 못했습니다", query, store_.language()));
        return {};
    }
    const auto resolution = automationSceneTargets(success->match, target);
    if (!resolution) return {};
    return applyAutomationScene(success->match, resolution->targets, resolution->skippedAmbiguousCount, source);
}

// Follows the same order as the preset overload, but each target brings its own colour, and
// look-alikes left out earlier are counted in the report.
SafeAutomation::AutomationApplyResult SafeAutomation::applyAutomationScene(const DisplayScene& scene,
                                                                           const std::vector<SceneTarget>& targets,
                                                                           int skippedAmbiguousCount,
                                                                           SafeAutomationSource source) {
    const bool correctionEnabled = state().softwareColorCorrectionEnabled.value();
    // Built before the reservation, because a refused reservation is already journalled with these
    // displays.
    std::vector<DisplaySnapshot> attempted;
    for (const auto& target : targets) attempted.push_back(target.display);
    const auto reservation = reserveAutomationSave(SafeAutomationStatusText::Subject::scene, attempted, source);
    if (!reservation) return {};
    const auto savedBefore = state().colorAdjustments.value();
    std::vector<DisplaySnapshot> writtenDisplays;
    std::vector<SafeAutomationStatusText::WriteOutcome::Failure> failures;
    for (const auto& target : targets) {
        // Worked out inside the loop because the adjustment belongs to the target; a preset has a
        // single value for all displays.
        const ColorAdjustment written = correctionEnabled ? target.adjustment : ColorAdjustment();
        if (const auto refused = writeAutomationColor(target.display, written, target.adjustment)) {
            failures.push_back({store_.displayLabel(target.display), refused->description()});
        } else {
            writtenDisplays.push_back(target.display);
        }
    }
    const int writtenCount = static_cast<int>(writtenDisplays.size());
    // As with presets, a failed save puts the written displays back to `savedBefore`, and the
    // request ends as a refusal with no display counted as changed.
    if (writtenCount > 0 && !store_.saveColorAdjustments(*reservation)) {
        return setBackUnsaved(SafeAutomationStatusText::Subject::scene, savedBefore, writtenDisplays, attempted,
                              source);
    }

    SafeAutomationStatusText::WriteOutcome outcome;
    outcome.subject = SafeAutomationStatusText::Subject::scene;
    outcome.writtenCount = writtenCount;
    outcome.failures = failures;
    outcome.correctionEnabled = correctionEnabled;
    // Passed on for the wording of the result only; no recorded monitor step is run here.
    outcome.hasHardwareActions = !scene.hardwareActions.empty();
    outcome.skippedAmbiguousCount = skippedAmbiguousCount;
    outcome.name = scene.displayName(Language::korean);
    const std::string journalSummary = SafeAutomationStatusText::writeResult(outcome, Language::korean);
    outcome.name = scene.displayName(store_.language());
    store_.reportSettingStatus(SafeAutomationStatusText::writeResult(outcome, store_.language()), true);

    const bool anyFailed = !failures.empty();
    // The journal names the displays that changed, or the attempted ones if none did. With two
    // written and one refused, the entry has two targets, and the refused display appears in the
    // failure lines added to the detail.
    facets_.recentChanges.appendRecoveryJournalEntry(
        automationJournalStatus(writtenCount, anyFailed, skippedAmbiguousCount),
        std::string(automationSceneJournalTitle), journalSummary,
        SafeAutomationStatusText::journalDetail(outcome.subject, source, writtenCount, anyFailed, correctionEnabled) +
            SafeAutomationStatusText::failureReasonLines(outcome, Language::korean),
        facets_.recentChanges.recoveryJournalTargets(writtenCount > 0 ? writtenDisplays : attempted));
    // Skipped look-alikes are not failures here. Two written and one skipped give {true, true},
    // although the journal entry for the same request is partial.
    return {!anyFailed, writtenCount > 0};
}

} // namespace ulvo
