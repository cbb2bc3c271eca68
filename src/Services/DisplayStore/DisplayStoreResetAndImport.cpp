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
#include "Services/DisplayStore/DisplayLab.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/ColorRecovery.h"
#include "Services/DisplayStore/GeneratedColorProfiles.h"
#include "Services/DisplayStore/RecentChanges.h"
#include "Services/DisplayStore/GlobalHotKeys.h"
#include "Services/DisplayStore/ProfileScheduler.h"
#include "Services/DisplayStore/DisplayStoreInternals.h"
#include "Services/DisplayStore/DisplayStorePreferenceProperties.h"
#include "Services/Gamma/GammaControlling.h"

namespace ulvo {

void DisplayStore::resetAllSettings() {
    if (!forgetEffectStateForConfigurationReplacement()) {
        return;
    }
    // A lab write still waiting for the gate would otherwise land after the reset.
    displayLab_->cancelInFlightRequests();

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

    globalHotKeys_->reconcile(false);
    reconcileMediaKeyInterception(false);
    const bool saved = savePreferences();

    const auto cleanup = generatedColorProfiles_->removeUnusedGeneratedColorProfileFiles();
    generatedColorProfiles_->refreshGeneratedColorProfileFiles();
    reportStatus(QuillaneSettingsReplacementStatus::resetCompletedText(
                     cleanup.deletedCount, cleanup.failedCount,
                     GeneratedColorProfiles::generatedColorProfileCleanupMessage(cleanup)),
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
    globalHotKeys_->reconcile(false);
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
    if (!colorRecovery_->cancelAllTemporaryNeutralComparisons()) {
        return false;
    }
    colorRecovery_->comparisonTokens().clear();
    colorRecovery_->comparisonSessions().clear();
    internals_.effectRecoveryState = QuillaneEffectRecoveryState();
    recentChanges_->clearRecentChangeRecoveryPrompt(std::nullopt);
    syncRecoverySnapshotsForVisibleDisplays();
    return true;
}

void DisplayStore::publishReplacedConfiguration(const QuillanePreferences& preferences, ReplacedConfiguration kind) {
    // A reset keeps the interface language, an import what belongs to this machine (the settings
    // transition has put this machine's values in the record already): those properties stay as
    // they are, the others show the new record.
    const auto kept = kind == ReplacedConfiguration::reset ? QuillanePreferenceCarriage::keptOnReset
                                                           : QuillanePreferenceCarriage::keptOnImport;
    forEachPublishedPreference([&]<typename Field>(Field, auto property) {
        if (!Field::carries(kept)) {
            publishIfChanged(state_.*property, preferences.*Field::member);
        }
    });
    profileScheduler_->adoptLastRuns(preferences.profileScheduleLastFiredAtByID);

    // The recovery snapshots are keyed by the colour values' storage keys, which the new values
    // may change.
    syncRecoverySnapshotsForVisibleDisplays();
    profileScheduler_->reconcileTimer();
    restoreAllSoftwareDimmingFallbacks();
    // Adaptive brightness starts afresh under the new settings.
    internals_.adaptiveBrightnessPolicy.lastAppliedValue.reset();
    internals_.adaptiveBrightnessPolicy.lastAppliedAt.reset();
    updateMediaKeyAdmissionSnapshot();
}

} // namespace ulvo
