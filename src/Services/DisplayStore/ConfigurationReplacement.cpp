// Reset of all settings and confirmation of a settings import: the two operations that replace
// the store's whole configuration at once. Both end every hold-to-compare first, because a
// comparison restored after the replacement would write a colour that no longer exists.

#include "Services/DisplayStore/ConfigurationReplacement.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Models/SettingsImport/SettingsReplacementStatus.h"
#include "Models/SettingsImport/SettingsTransition.h"
#include "Services/DisplayStore/DisplayStorePreferenceProperties.h"
#include "Services/Gamma/GammaControlling.h"
#include "Services/DisplayStore/DisplayStoreAdvancedColorOperations.h"
#include "Services/DisplayStore/DisplayStoreBrightnessOperations.h"
#include "Services/DisplayStore/DisplayStoreColorEffectOperations.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDependencies.h"
#include "Services/DisplayStore/DisplayStoreLabOperations.h"
#include "Services/DisplayStore/DisplayStoreMediaKeyOperations.h"
#include "Services/DisplayStore/DisplayStoreRecentChangeOperations.h"
#include "Services/DisplayStore/DisplayStoreRecoveryOperations.h"
#include "Services/DisplayStore/DisplayStoreScheduleOperations.h"
#include "Services/DisplayStore/DisplayStoreShortcutOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {

ConfigurationReplacement::ConfigurationReplacement(DisplayStoreCore& store, ConfigurationReplacementFacets facets)
    : store_(store), facets_(facets) {}

DisplayStoreState& ConfigurationReplacement::state() const {
    return store_.publishedState();
}

void ConfigurationReplacement::resetAllSettings() {
    if (!forgetEffectStateForConfigurationReplacement()) {
        return;
    }
    // A lab write still waiting for the gate would otherwise land after the reset.
    facets_.lab.cancelInFlightRequests();

    store_.replacePreferenceRecord(Preferences::defaults());
    publishReplacedConfiguration(store_.preferenceRecord(), ReplacedConfiguration::reset);
    DisplayStoreCore::publishIfChanged(state().brightnessHotKeyFeedback, std::optional<BrightnessHotKeyFeedback>());
    facets_.mediaKeys.cancelPendingAdjustments();

    // The default record names no selected display; clearing the selection must not store one.
    store_.selectDisplayWithoutSaving(std::nullopt);

    facets_.colorEffects.forgetAppliedSignatures();
    // Advances the gate's generation (a pending verified lab write is then cancelled when it
    // reaches the gate) and removes every software transfer table, so each display shows its
    // calibrated colour.
    store_.dependencies().gammaController->restoreCalibratedColour();
    DisplayStoreCore::publishIfChanged(state().colorPathLabObservations,
                                       std::map<DisplayID, ColorPathLabObservation>());

    facets_.shortcuts.reconcile(false);
    facets_.mediaKeys.reconcileInterception(false);
    const bool saved = store_.savePreferences();

    const auto cleanup = facets_.advancedColor.removeUnusedGeneratedColorProfileFiles();
    facets_.advancedColor.refreshGeneratedColorProfileFiles();
    store_.reportStatus(SettingsReplacementStatus::resetCompletedText(
                            cleanup.deletedCount, cleanup.failedCount,
                            DisplayStoreAdvancedColorOperations::generatedColorProfileCleanupMessage(cleanup)),
                        saved);
}

Preferences ConfigurationReplacement::currentPreferences() const {
    return store_.currentPreferenceStateSnapshot(store_.preferenceRecord());
}

bool ConfigurationReplacement::confirmSettingsImport(const SettingsImportDraft& draft, SettingsImportMode mode,
                                                     const std::vector<SettingsImportDisplayMapping>& mappings,
                                                     bool switchSelectionToMappedDisplay) {
    const auto completed = settingsImportMappingsWithAliasKeys(mappings, draft);
    // The store's own values, including a change whose save failed: what an import keeps of
    // this machine must be what the user sees now.
    const auto current = store_.currentPreferenceStateSnapshot(store_.preferenceRecord());
    auto outcome = SettingsTransition::importedPreferences(draft, mode, completed, switchSelectionToMappedDisplay,
                                                           current, state().displays.value());
    if (const auto* error = std::get_if<SettingsTransitionError>(&outcome)) {
        store_.reportStatus(error->errorDescription());
        return false;
    }
    auto result = std::get<Preferences>(std::move(outcome));
    // Links and shortcuts from outside may apply colour only where the user of this machine
    // allowed it; a file never switches that on.
    result.urlPresetAutomationEnabled = current.urlPresetAutomationEnabled;

    bool saved = false;
    if (!replacePreferencesWithoutApplying(result, saved)) {
        return false;
    }
    store_.reportStatus(
        SettingsReplacementStatus::importCompletedText(mode, SettingsReplacementStatus::mappedDisplayCount(result)),
        saved);
    return true;
}

bool ConfigurationReplacement::replacePreferencesWithoutApplying(const Preferences& preferences,
                                                                 bool& preferencesSaved) {
    preferencesSaved = false;
    if (!forgetEffectStateForConfigurationReplacement()) {
        return false;
    }
    store_.replacePreferenceRecord(preferences);
    publishReplacedConfiguration(preferences, ReplacedConfiguration::settingsImport);
    DisplayStoreCore::publishIfChanged(state().brightnessHotKeyFeedback, std::optional<BrightnessHotKeyFeedback>());
    facets_.mediaKeys.cancelPendingAdjustments();
    facets_.colorEffects.forgetAppliedSignatures();
    store_.restoreSelectionAfterDisplayRefresh();
    facets_.shortcuts.reconcile(false);
    facets_.mediaKeys.reconcileInterception(false);
    preferencesSaved = store_.savePreferences();
    return true;
}

std::vector<SettingsImportDisplayMapping> ConfigurationReplacement::settingsImportMappingsWithAliasKeys(
    const std::vector<SettingsImportDisplayMapping>& mappings, const SettingsImportDraft& draft) const {
    return SettingsImportDisplayMapping::completingAliasKeys(mappings, draft, state().displays.value());
}

bool ConfigurationReplacement::forgetEffectStateForConfigurationReplacement() {
    if (!facets_.colorRecovery.cancelAllTemporaryNeutralComparisons()) {
        return false;
    }
    facets_.colorRecovery.forgetAllComparisons();
    facets_.colorEffects.forgetModesAndUndoValues();
    facets_.recentChanges.clearRecentChangeRecoveryPrompt(std::nullopt);
    facets_.colorEffects.publishSnapshotsOfVisibleDisplays();
    return true;
}

void ConfigurationReplacement::publishReplacedConfiguration(const Preferences& preferences,
                                                            ReplacedConfiguration kind) {
    // A reset keeps the interface language, an import what belongs to this machine (the settings
    // transition has put this machine's values in the record already): those properties stay as
    // they are, the others show the new record.
    const auto kept =
        kind == ReplacedConfiguration::reset ? PreferenceCarriage::keptOnReset : PreferenceCarriage::keptOnImport;
    forEachPublishedPreference([&]<typename Field>(Field, auto property) {
        if (!Field::carries(kept)) {
            DisplayStoreCore::publishIfChanged(state().*property, preferences.*Field::member);
        }
    });
    facets_.schedules.adoptLastRuns(preferences.profileScheduleLastFiredAtByID);

    // The recovery snapshots are keyed by the colour values' storage keys, which the new values
    // may change.
    facets_.colorEffects.publishSnapshotsOfVisibleDisplays();
    facets_.schedules.reconcileTimer();
    facets_.brightness.restoreAllSoftwareDimmingFallbacks();
    // Adaptive brightness starts afresh under the new settings.
    facets_.brightness.forgetAdaptiveBrightnessTarget();
    facets_.mediaKeys.updateAdmissionSnapshot();
}

} // namespace ulvo
