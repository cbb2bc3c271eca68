// Reset of all settings and confirmation of a settings import: the two operations that replace
// the store's whole configuration at once. Both end every hold-to-compare first, because a
// comparison restored after the replacement would write a colour that no longer exists.

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Models/SettingsImport/QuillaneSettingsReplacementStatus.h"
#include "Models/SettingsImport/QuillaneSettingsTransition.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/DisplayStoreInternals.h"
#include "Services/Gamma/GammaControlling.h"

namespace ulvo {

void DisplayStore::resetAllSettings() {
    if (!forgetEffectStateForConfigurationReplacement()) {
        return;
    }
    // A lab write still waiting for the gate would otherwise land after the reset.
    cancelInFlightColorPathLabRequests();

    internals_.preferences = QuillanePreferences::defaults();
    publishReplacedConfiguration(internals_.preferences, ReplacedConfiguration::reset);
    publishIfChanged(state_.brightnessHotKeyFeedback, std::optional<BrightnessHotKeyFeedback>());
    cancelPendingMediaKeyAdjustments();

    // The default record names no selected display; clearing the selection must not store one.
    internals_.suppressSelectionPersistence = true;
    setSelectedDisplayID(std::nullopt);
    internals_.suppressSelectionPersistence = false;

    internals_.autoApplyTracker.appliedSignatures.clear();
    // Advances the gate's generation (a pending verified lab write is then cancelled when it
    // reaches the gate) and removes every software transfer table, so each display shows its
    // ColorSync calibration.
    dependencies_.gammaController->restoreColorSyncSettings();
    publishIfChanged(state_.colorPathLabObservations, std::map<DisplayID, QuillaneColorPathLabObservation>());

    reconcileGlobalHotKeys(false);
    reconcileMediaKeyInterception(false);
    const bool saved = savePreferences();

    const auto cleanup = removeUnusedGeneratedColorProfileFiles();
    refreshGeneratedColorProfileFiles();
    reportStatus(QuillaneSettingsReplacementStatus::resetCompletedText(cleanup.deletedCount, cleanup.failedCount,
                                                                       generatedColorProfileCleanupMessage(cleanup)),
                 saved);
}

QuillanePreferences DisplayStore::currentPreferences() const {
    return currentPreferenceStateSnapshot(internals_.preferences);
}

bool DisplayStore::confirmSettingsImport(const QuillaneSettingsImportDraft& draft, QuillaneSettingsImportMode mode,
                                         const std::vector<QuillaneSettingsImportDisplayMapping>& mappings,
                                         bool switchSelectionToMappedDisplay) {
    const auto completed = settingsImportMappingsWithAliasKeys(mappings, draft);
    // The store's own values, including a change whose save failed: what an import keeps of
    // this machine must be what the user sees now.
    const auto current = currentPreferenceStateSnapshot(internals_.preferences);
    auto outcome = QuillaneSettingsTransition::importedPreferences(
        draft, mode, completed, switchSelectionToMappedDisplay, current, state_.displays.value());
    if (const auto* error = std::get_if<QuillaneSettingsTransitionError>(&outcome)) {
        reportStatus(error->errorDescription());
        return false;
    }
    auto result = std::get<QuillanePreferences>(std::move(outcome));
    // Links and shortcuts from outside may apply colour only where the user of this machine
    // allowed it; a file never switches that on.
    result.urlPresetAutomationEnabled = current.urlPresetAutomationEnabled;

    bool saved = false;
    if (!replacePreferencesWithoutApplying(result, saved)) {
        return false;
    }
    // The selection rule keeps a selected display that is still connected; a user who asked for
    // the imported selection expects to see it now, not after the next start.
    if (switchSelectionToMappedDisplay && result.lastSelectedDisplayIdentity != current.lastSelectedDisplayIdentity) {
        selectImportedSelectionIfConnected(result.lastSelectedDisplayIdentity);
    }
    reportStatus(QuillaneSettingsReplacementStatus::importCompletedText(
                     mode, QuillaneSettingsReplacementStatus::mappedDisplayCount(result)),
                 saved);
    return true;
}

bool DisplayStore::replacePreferencesWithoutApplying(const QuillanePreferences& preferences, bool& preferencesSaved) {
    preferencesSaved = false;
    if (!forgetEffectStateForConfigurationReplacement()) {
        return false;
    }
    internals_.preferences = preferences;
    publishReplacedConfiguration(preferences, ReplacedConfiguration::settingsImport);
    publishIfChanged(state_.brightnessHotKeyFeedback, std::optional<BrightnessHotKeyFeedback>());
    cancelPendingMediaKeyAdjustments();
    internals_.autoApplyTracker.appliedSignatures.clear();
    restoreSelectionAfterDisplayRefresh();
    reconcileGlobalHotKeys(false);
    reconcileMediaKeyInterception(false);
    preferencesSaved = savePreferences();
    return true;
}

void DisplayStore::selectImportedSelectionIfConnected(const std::optional<std::string>& identityRawValue) {
    if (!identityRawValue) {
        return;
    }
    const auto& displays = state_.displays.value();
    const auto found = std::find_if(displays.begin(), displays.end(), [&](const DisplaySnapshot& display) {
        return DisplayIdentity::of(display).rawValue == *identityRawValue;
    });
    if (found == displays.end()) {
        return;
    }
    // The replaced record already names this display; nothing more to save.
    internals_.suppressSelectionPersistence = true;
    setSelectedDisplayID(found->id);
    internals_.suppressSelectionPersistence = false;
}

std::vector<QuillaneSettingsImportDisplayMapping> DisplayStore::settingsImportMappingsWithAliasKeys(
    const std::vector<QuillaneSettingsImportDisplayMapping>& mappings, const QuillaneSettingsImportDraft& draft) const {
    return QuillaneSettingsImportDisplayMapping::completingAliasKeys(mappings, draft, state_.displays.value());
}

bool DisplayStore::forgetEffectStateForConfigurationReplacement() {
    if (!cancelAllTemporaryNeutralComparisons()) {
        return false;
    }
    internals_.temporaryNeutralComparisonTokens.clear();
    internals_.temporaryNeutralComparisonSessions.clear();
    internals_.effectRecoveryState = QuillaneEffectRecoveryState();
    clearRecentChangeRecoveryPrompt(std::nullopt);
    syncRecoverySnapshotsForVisibleDisplays();
    return true;
}

void DisplayStore::publishReplacedConfiguration(const QuillanePreferences& preferences, ReplacedConfiguration kind) {
    publishIfChanged(state_.colorAdjustments, preferences.displayAdjustments);
    if (kind == ReplacedConfiguration::reset) {
        publishIfChanged(state_.advancedColorAdjustmentsByDisplayIdentity,
                         preferences.advancedColorAdjustmentsByDisplayIdentity);
    }
    // The recovery snapshots are keyed by the colour values' storage keys, which the new values
    // may change.
    syncRecoverySnapshotsForVisibleDisplays();
    publishIfChanged(state_.customPresets, preferences.customPresets);
    publishIfChanged(state_.customScenes, preferences.customScenes);
    publishIfChanged(state_.customDisplayGroups, preferences.customDisplayGroups);
    publishIfChanged(state_.customSetupPresets, preferences.customSetupPresets);
    publishIfChanged(state_.profileSchedules, preferences.profileSchedules);
    internals_.profileScheduleLastFiredAtByID = preferences.profileScheduleLastFiredAtByID;
    publishIfChanged(state_.protectedDisplayLayout, preferences.protectedDisplayLayout);
    publishIfChanged(state_.sdrHDRColorProfileAssignments, preferences.sdrHDRColorProfileAssignments);
    reconcileProfileScheduleTimer();
    publishIfChanged(state_.customDDCInputSourcesByDisplayIdentity, preferences.customDDCInputSourcesByDisplayIdentity);
    publishIfChanged(state_.autoApplyEnabled, preferences.autoApplyEnabled);
    publishIfChanged(state_.urlPresetAutomationEnabled, preferences.urlPresetAutomationEnabled);
    publishIfChanged(state_.softwareColorCorrectionEnabled, preferences.softwareColorCorrectionEnabled);
    publishIfChanged(state_.textSize, preferences.textSize);
    publishIfChanged(state_.appearance, preferences.appearance);
    publishIfChanged(state_.themeVariant, preferences.themeVariant);
    if (kind == ReplacedConfiguration::settingsImport) {
        publishIfChanged(state_.language, preferences.language);
    }
    publishIfChanged(state_.displayAliasesByKey, preferences.displayAliasesByKey);
    publishIfChanged(state_.brightnessSyncEnabled, preferences.brightnessSyncEnabled);
    publishIfChanged(state_.adaptiveBrightnessEnabled, preferences.adaptiveBrightnessEnabled);
    publishIfChanged(state_.softwareDimmingFallbackEnabled, preferences.softwareDimmingFallbackEnabled);

    restoreAllSoftwareDimmingFallbacks();
    // Adaptive brightness starts afresh under the new settings.
    internals_.adaptiveBrightnessPolicy.lastAppliedValue.reset();
    internals_.adaptiveBrightnessPolicy.lastAppliedAt.reset();

    publishIfChanged(state_.brightnessSyncGroupID, preferences.brightnessSyncGroupID);
    publishIfChanged(state_.brightnessSyncCalibrationOffsetsByDisplayIdentity,
                     preferences.brightnessSyncCalibrationOffsetsByDisplayIdentity);
    publishIfChanged(state_.sceneHotKeysEnabled, preferences.sceneHotKeysEnabled);
    publishIfChanged(state_.sceneHotKeyBindings, preferences.sceneHotKeyBindings);
    publishIfChanged(state_.emergencyRecoveryHotKeyEnabled, preferences.emergencyRecoveryHotKeyEnabled);
    publishIfChanged(state_.emergencyRecoveryHotKeyCombination, preferences.emergencyRecoveryHotKeyCombination);
    publishIfChanged(state_.brightnessHotKeysEnabled, preferences.brightnessHotKeysEnabled);
    publishIfChanged(state_.mediaKeyBrightnessEnabled, preferences.mediaKeyBrightnessEnabled);
    updateMediaKeyAdmissionSnapshot();
    publishIfChanged(state_.mediaKeyVolumeEnabled, preferences.mediaKeyVolumeEnabled);
    updateMediaKeyAdmissionSnapshot();
    publishIfChanged(state_.brightnessHotKeyScope, preferences.brightnessHotKeyScope);
    publishIfChanged(state_.brightnessHotKeyBindings, preferences.brightnessHotKeyBindings);
}

} // namespace ulvo
