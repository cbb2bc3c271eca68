// Presets and scenes (work modes) put on screen: one chosen display, or the displays a scene
// reaches by itself. Only software colour is written here.

#include <algorithm>

#include "Models/DisplayIdentity.h"
#include "Models/Scenes/SceneStatusText.h"
#include "Models/Schedules/ProfileScheduleRules.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Services/DisplayStore/RecentChanges.h"

namespace ulvo {

namespace {

// Puts preset and scene colours on screen, either on one chosen display or on the displays a scene
// resolves to. Each target goes through the same order: undo is recorded, the value is stored in
// state_.colorAdjustments under the display's storage key, and then the screen is written, so a
// failed write leaves the stored value in place. applyScene and applySceneToVisibleDisplays settle
// the targets and hand them to applySceneAdjustments, which saves, reports and journals once for
// the whole batch; applyPreset does this itself for a single display. A recovery prompt is
// published only after at least one screen write succeeded.
constexpr const char* presetChangeKind = "프리셋";
constexpr const char* sceneChangeKind = "작업 모드";

} // namespace

void DisplayStore::applyPreset(const DisplayPreset& preset, DisplayID displayID) {
    const auto found = visibleDisplayOrReportNotFound(displayID);
    if (!found) {
        return;
    }
    const DisplaySnapshot& display = *found;
    // Called while the state still holds the display's previous value; after the publish below,
    // the old value is gone from the map.
    softwareColor_->recordUndoAndActivate(display);
    auto adjustments = state_.colorAdjustments.value();
    // Adds an entry for a display that had none and overwrites an existing one; other displays'
    // entries in the copy are untouched.
    adjustments[softwareColor_->colorAdjustmentStorageKey(display)] = preset.adjustment;
    publishIfChanged(state_.colorAdjustments, std::move(adjustments));
    // Saving comes before the screen write, so the chosen value is kept even if that write fails.
    // A failed save does not stop the write; it is only passed on to the status line.
    const bool saved = savePreferences();
    if (!softwareColor_->applyColorAdjustment(preset.adjustment, display.id, DisplayIdentity::of(display))) {
        // The write's own error stays in the status line; the new value stays stored.
        return;
    }
    reportStatus(
        SceneStatusText::presetResult(preset.displayName(language()), state_.softwareColorCorrectionEnabled.value()),
        saved);
    recentChanges_->publishRecentChangeRecoveryPrompt({display}, presetChangeKind,
                                                      QuillaneRecoveryJournalStatus::applied, std::nullopt);
}

void DisplayStore::applyScene(const DisplayScene& scene, DisplayID displayID) {
    const auto found = visibleDisplayOrReportNotFound(displayID);
    if (!found) {
        return;
    }
    const DisplaySnapshot& display = *found;
    const auto adjustment = SceneTargeting::adjustment(scene, display);
    if (!adjustment) {
        constexpr std::string_view noValueText = "이 디스플레이에 적용할 작업 모드 색상값이 없습니다";
        reportStatus(noValueText);
        // A scene without a value for this display changes no state and saves nothing; the attempt
        // is left in the journal as blocked.
        recentChanges_->appendRecoveryJournalEntry(
            QuillaneRecoveryJournalStatus::blocked, sceneChangeKind, std::string(noValueText),
            "이 화면에 저장된 작업 모드 색상값이 없어 변경하지 않았습니다.",
            recentChanges_->recoveryJournalTargets(std::vector<DisplaySnapshot>{display}));
        return;
    }
    // A batch of one. The skipped count is 0 because the caller named the display, so no
    // look-alike had to be passed over.
    applySceneAdjustments({{display, *adjustment}}, scene, 0);
}

AutomaticSceneTargetResolution DisplayStore::automaticSceneTargets(const DisplayScene& scene,
                                                                   const std::vector<DisplaySnapshot>& displays) const {
    return SceneTargeting::automaticTargets(scene, displays, identityDescriptors());
}

void DisplayStore::applySceneAdjustments(const std::vector<SceneTarget>& targets, const DisplayScene& scene,
                                         int skippedAmbiguousCount) {
    // Every target ends in exactly one of these two lists: with three targets of which the second
    // fails, applied holds two displays and failedLabels one label.
    std::vector<DisplaySnapshot> applied;
    std::vector<std::string> failedLabels;
    for (const auto& target : targets) {
        softwareColor_->recordUndoAndActivate(target.display);
        // The key is computed after the earlier targets were stored: storing one can change how
        // its look-alike siblings are keyed.
        auto adjustments = state_.colorAdjustments.value();
        adjustments[softwareColor_->colorAdjustmentStorageKey(target.display)] = target.adjustment;
        publishIfChanged(state_.colorAdjustments, std::move(adjustments));
        // A failed write does not end the loop; the remaining targets are still tried.
        if (softwareColor_->applyColorAdjustment(target.adjustment, target.display.id,
                                                 DisplayIdentity::of(target.display))) {
            applied.push_back(target.display);
        } else {
            failedLabels.push_back(displayLabel(target.display));
        }
    }
    // One save covers the whole batch, and it runs even when every write failed, because the
    // values are already in the state.
    const bool saved = savePreferences();
    SceneStatusText::SceneOutcome outcome;
    outcome.sceneName = scene.displayName(language());
    outcome.appliedCount = static_cast<int>(applied.size());
    outcome.failedLabels = failedLabels;
    outcome.skippedAmbiguousCount = skippedAmbiguousCount;
    outcome.hasHardwareActions = !scene.hardwareActions.empty();
    outcome.correctionEnabled = state_.softwareColorCorrectionEnabled.value();
    const auto text = SceneStatusText::sceneResult(outcome);
    reportStatus(text, saved);
    if (applied.empty()) {
        // Nothing reached a screen, so there is nothing to undo; the values stay stored and the
        // next refresh or apply writes them again.
        if (!failedLabels.empty()) {
            // With applied empty, every target failed, so the full target list is exactly what the
            // journal has to name.
            std::vector<DisplaySnapshot> attempted;
            for (const auto& target : targets) {
                attempted.push_back(target.display);
            }
            recentChanges_->appendRecoveryJournalEntry(QuillaneRecoveryJournalStatus::blocked,
                                                       std::string(sceneChangeKind), text,
                                                       std::string(SceneStatusText::sceneWritesFailedJournalDetail),
                                                       recentChanges_->recoveryJournalTargets(attempted));
        }
        return;
    }
    // The prompt covers only the displays that were written. Failed or skipped ones influence the
    // journal status instead: two written and one failed passes true for the first argument.
    recentChanges_->publishRecentChangeRecoveryPrompt(
        applied, sceneChangeKind,
        SceneStatusText::reachedScreensJournalStatus(!failedLabels.empty(), skippedAmbiguousCount), text);
}

std::string DisplayStore::skippedAmbiguousSceneMessage(int count, const DisplayScene& scene,
                                                       const std::string& suffix) const {
    return SceneStatusText::skippedAmbiguousScene(count, suffix, !scene.hardwareActions.empty());
}

// There are three outcomes. Any target at all goes to applySceneAdjustments, together with the
// number of look-alikes left out. No target and no look-alike means the scene has no value for
// these displays, journalled as blocked. No target but, say, two look-alikes is journalled as
// skipped.
void DisplayStore::applySceneToVisibleDisplays(const DisplayScene& scene) {
    // One copy serves both the resolution and the journal, so both speak of the same set of
    // displays.
    const auto displays = state_.displays.value();
    const auto resolution = automaticSceneTargets(scene, displays);
    if (!resolution.targets.empty()) {
        applySceneAdjustments(resolution.targets, scene, resolution.skippedAmbiguousCount);
        return;
    }
    if (resolution.skippedAmbiguousCount == 0) {
        reportStatus(ProfileScheduleRules::noVisibleSceneValuesStatus);
        recentChanges_->appendRecoveryJournalEntry(QuillaneRecoveryJournalStatus::blocked,
                                                   ProfileScheduleRules::visibleDisplaysJournalTitle,
                                                   ProfileScheduleRules::noVisibleSceneValuesStatus,
                                                   ProfileScheduleRules::noVisibleSceneValuesJournalDetail, {});
        return;
    }
    const auto text = skippedAmbiguousSceneMessage(resolution.skippedAmbiguousCount, scene, "");
    reportStatus(text);
    // The entry names all displays in the list, not just the ambiguous ones.
    recentChanges_->appendRecoveryJournalEntry(
        QuillaneRecoveryJournalStatus::skipped, ProfileScheduleRules::visibleDisplaysJournalTitle, text,
        ProfileScheduleRules::lookAlikesSkippedJournalDetail, recentChanges_->recoveryJournalTargets(displays));
}

} // namespace ulvo
