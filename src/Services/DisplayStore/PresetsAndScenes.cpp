// Presets and scenes (work modes) put on screen: one chosen display, or the displays a scene
// reaches by itself. Only software colour is written here.

#include "Services/DisplayStore/PresetsAndScenes.h"

#include <algorithm>
#include <string>

#include "Models/DisplayIdentity.h"
#include "Models/Scenes/SceneStatusText.h"
#include "Models/Schedules/ProfileScheduleRules.h"
#include "Platform/Shared/BoundedPrivateLock.h"
#include "Services/DisplayStore/DisplayStoreColorOperations.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDeskOperations.h"
#include "Services/DisplayStore/DisplayStoreDirectoryOperations.h"
#include "Services/DisplayStore/DisplayStoreRecentChangeOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {

namespace {

constexpr const char* presetChangeKind = "프리셋";
constexpr const char* sceneChangeKind = "작업 모드";

} // namespace

PresetsAndScenes::PresetsAndScenes(DisplayStoreCore& store, PresetsAndScenesFacets facets)
    : store_(store), facets_(facets) {}

DisplayStoreState& PresetsAndScenes::state() const {
    return store_.publishedState();
}

void PresetsAndScenes::applyPreset(const DisplayPreset& preset, DisplayID displayID) {
    // The save and the journal entry share the one lock bound: a stopped holder of the settings
    // locks costs the user one wait, not one per lock.
    platform::LockWaitBudget lockWait;
    const auto found = facets_.directory.visibleDisplayOrReportNotFound(displayID);
    if (!found) {
        return;
    }
    const DisplaySnapshot display = *found;
    const auto result = facets_.softwareColor.commitSavedColorChanges({{display, preset.adjustment}});
    if (!result.saved) {
        journalUnsavedChange(presetChangeKind, {display}, result.refusalJournalDetail);
        return;
    }
    store_.reportStatus(SceneStatusText::presetResult(preset.displayName(store_.language()),
                                                      state().softwareColorCorrectionEnabled.value()),
                        true);
    facets_.recentChanges.publishRecentChangeRecoveryPrompt({display}, presetChangeKind, RecoveryJournalStatus::applied,
                                                            std::nullopt);
}

void PresetsAndScenes::journalUnsavedChange(const std::string& kind, const std::vector<DisplaySnapshot>& displays,
                                            const std::string& detail) {
    // The status line already says why, naming the lock or file or the screen that did not take
    // the colour; the journal keeps the refusal.
    auto& recentChanges = facets_.recentChanges;
    recentChanges.appendRecoveryJournalEntry(RecoveryJournalStatus::blocked, kind, state().statusMessage.value(),
                                             detail,
                                             recentChanges.recoveryJournalTargets(displays));
}

void PresetsAndScenes::applyScene(const DisplayScene& scene, DisplayID displayID) {
    const auto found = facets_.directory.visibleDisplayOrReportNotFound(displayID);
    if (!found) {
        return;
    }
    const DisplaySnapshot& display = *found;
    const auto adjustment = SceneTargeting::adjustment(scene, display);
    if (!adjustment) {
        constexpr std::string_view noValueText = "이 디스플레이에 적용할 작업 모드 색상값이 없습니다";
        store_.reportStatus(noValueText);
        auto& recentChanges = facets_.recentChanges;
        recentChanges.appendRecoveryJournalEntry(
            RecoveryJournalStatus::blocked, sceneChangeKind, std::string(noValueText),
            "이 화면에 저장된 작업 모드 색상값이 없어 변경하지 않았습니다.",
            recentChanges.recoveryJournalTargets(std::vector<DisplaySnapshot>{display}));
        return;
    }
    applySceneAdjustments({{display, *adjustment}}, scene, 0);
}

void PresetsAndScenes::applyScene(const DisplayScene& scene, const DisplayGroup& group) {
    facets_.desk->applyScene(scene, group);
}

AutomaticSceneTargetResolution PresetsAndScenes::automaticSceneTargets(
    const DisplayScene& scene, const std::vector<DisplaySnapshot>& displays) const {
    return SceneTargeting::automaticTargets(scene, displays, facets_.directory.identityDescriptors());
}

bool PresetsAndScenes::applySceneAdjustments(const std::vector<SceneTarget>& targets, const DisplayScene& scene,
                                             int skippedAmbiguousCount) {
    return applyAdjustments(targets, scene, skippedAmbiguousCount, nullptr);
}

namespace {

// The same text for the same cause met again: the locks that other processes held and which
// process held each (the words change from a wait to a refusal without one, the holder does not),
// else what the status line says.
std::string refusalCause(const platform::HeldLockRefusalNotes& heldLocks, const std::string& status) {
    if (heldLocks.refusals().empty()) return status;
    std::string cause;
    for (const auto& refusal : heldLocks.refusals()) {
        cause += refusal.path + " held by " +
                 (refusal.holderPID ? std::to_string(*refusal.holderPID) : std::string("an unknown process")) +
                 (refusal.holderStartTime ? " started at " + std::to_string(*refusal.holderStartTime) : std::string()) +
                 "\n";
    }
    return cause;
}

} // namespace

bool PresetsAndScenes::applyAdjustments(const std::vector<SceneTarget>& targets, const DisplayScene& scene,
                                        int skippedAmbiguousCount, const RefusedRunJournal* refusedRunJournal) {
    // As for a preset: one lock bound for the save and the journal entry together.
    platform::LockWaitBudget lockWait;
    std::vector<DisplayStoreColorOperations::SavedColorChange> changes;
    std::vector<DisplaySnapshot> displays;
    for (const auto& target : targets) {
        changes.push_back({target.display, target.adjustment});
        displays.push_back(target.display);
    }
    const platform::HeldLockRefusalNotes heldLocks;
    const auto result = facets_.softwareColor.commitSavedColorChanges(changes);
    if (!result.saved) {
        if (refusedRunJournal == nullptr) {
            journalUnsavedChange(sceneChangeKind, displays, result.refusalJournalDetail);
        } else if (const auto detail = (*refusedRunJournal)(refusalCause(heldLocks, state().statusMessage.value()))) {
            journalUnsavedChange(sceneChangeKind, displays, *detail);
        }
        return false;
    }
    std::vector<std::string> failedLabels;
    for (const auto& display : result.failed) failedLabels.push_back(store_.displayLabel(display));
    SceneStatusText::SceneOutcome outcome;
    outcome.sceneName = scene.displayName(store_.language());
    outcome.appliedCount = static_cast<int>(result.written.size());
    outcome.failedLabels = failedLabels;
    outcome.skippedAmbiguousCount = skippedAmbiguousCount;
    outcome.hasHardwareActions = !scene.hardwareActions.empty();
    outcome.correctionEnabled = state().softwareColorCorrectionEnabled.value();
    const auto text = SceneStatusText::sceneResult(outcome);
    store_.reportStatus(text, true);
    // Only the displays that took the colour changed; the others keep their saved values and
    // are named in the text.
    auto& recentChanges = facets_.recentChanges;
    recentChanges.publishRecentChangeRecoveryPrompt(
        result.written, sceneChangeKind,
        SceneStatusText::reachedScreensJournalStatus(!failedLabels.empty(), skippedAmbiguousCount), text);
    return true;
}

std::string PresetsAndScenes::skippedAmbiguousSceneMessage(int count, const DisplayScene& scene,
                                                           const std::string& suffix) const {
    return SceneStatusText::skippedAmbiguousScene(count, suffix, !scene.hardwareActions.empty());
}

bool PresetsAndScenes::applySceneToVisibleDisplays(const DisplayScene& scene) {
    return applyToVisibleDisplays(scene, nullptr);
}

bool PresetsAndScenes::applyScheduledSceneToVisibleDisplays(const DisplayScene& scene,
                                                            const RefusedRunJournal& refusedRunJournal) {
    return applyToVisibleDisplays(scene, &refusedRunJournal);
}

bool PresetsAndScenes::applyToVisibleDisplays(const DisplayScene& scene, const RefusedRunJournal* refusedRunJournal) {
    const auto displays = state().displays.value();
    const auto resolution = automaticSceneTargets(scene, displays);
    if (!resolution.targets.empty()) {
        return applyAdjustments(resolution.targets, scene, resolution.skippedAmbiguousCount, refusedRunJournal);
    }
    // Nothing to save: what was found is said and journalled, and asking again would find the same.
    auto& recentChanges = facets_.recentChanges;
    if (resolution.skippedAmbiguousCount == 0) {
        store_.reportStatus(ProfileScheduleRules::noVisibleSceneValuesStatus);
        recentChanges.appendRecoveryJournalEntry(RecoveryJournalStatus::blocked,
                                                 ProfileScheduleRules::visibleDisplaysJournalTitle,
                                                 ProfileScheduleRules::noVisibleSceneValuesStatus,
                                                 ProfileScheduleRules::noVisibleSceneValuesJournalDetail, {});
        return true;
    }
    const auto text = skippedAmbiguousSceneMessage(resolution.skippedAmbiguousCount, scene, "");
    store_.reportStatus(text);
    recentChanges.appendRecoveryJournalEntry(
        RecoveryJournalStatus::skipped, ProfileScheduleRules::visibleDisplaysJournalTitle, text,
        ProfileScheduleRules::lookAlikesSkippedJournalDetail, recentChanges.recoveryJournalTargets(displays));
    return true;
}

} // namespace ulvo
