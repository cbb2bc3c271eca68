#include "Services/DisplayStore/DisplayStore.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Foundation/Clock.h"
#include "Models/QuillaneColorAdjustmentSafety.h"
#include "Models/UnicodeText.h"
#include "Services/DDC/CapabilityCache/DDCCapabilityCacheStoring.h"
#include "Services/DDC/Controller/DDCControlling.h"
#include "Services/DDC/WriteQueue/DDCWriteQueue.h"
#include "Services/Displays/DisplaySnapshotBuilder.h"
#include "Services/Displays/SystemDisplayRefreshCollector.h"
#include "Services/Gamma/GammaIOExecutor.h"
#include "Services/GeneratedProfiles/QuillaneGeneratedAdvancedColorProfileManager.h"
#include "Services/ProfileExperiment/QuillaneColorProfileExperimentExecutor.h"
#include "Services/LaunchAtLogin/LaunchAtLoginControlling.h"
#include "Services/Preferences/PreferencesStoring.h"
#include "Services/RecoveryJournal/QuillaneRecoveryJournalStoring.h"

namespace ulvo {

namespace {

constexpr std::string_view readyStatus = "준비됨";
constexpr std::string_view preferencesSaveLockFailureStatus =
    "설정 저장 잠금을 얻지 못해 변경 내용을 저장하지 않았습니다.";

// The write queue's own spacing and limits in the application.
constexpr double storeWriteSpacing = 0.2;
constexpr double storeHotKeyWriteSpacing = 0.08;
constexpr double storeWriteTimeout = 4;
constexpr double storeWriteSettlingTimeout = 8;

} // namespace

std::shared_ptr<DisplayStore> DisplayStore::make(DisplayStoreDependencies dependencies) {
    std::shared_ptr<DisplayStore> store(new DisplayStore(std::move(dependencies)));
    store->runConstructionSteps();
    return store;
}

DisplayStore::DisplayStore(DisplayStoreDependencies dependencies) : dependencies_(std::move(dependencies)) {
    state_.statusMessage = std::string(readyStatus);
    buildOwnCollaborators();
}

DisplayStore::~DisplayStore() {
    internals_.fullDisplayRefreshTask.cancel();
    internals_.passiveViewRefreshTask.cancel();
    internals_.systemDisplayWakeRefreshTask.cancel();
    internals_.launchAtLoginStatusRefreshTask.cancel();
    for (const auto& [displayID, task] : internals_.ddcVCPDumpTasks) {
        task.cancel();
    }
    for (const auto& [displayID, task] : internals_.ddcWritePhysicalLeaseTasks) {
        task.cancel();
    }
    cancelMediaKeyTasks();
    for (const auto& [displayID, task] : internals_.colorPathLabTasks) {
        task.cancel();
    }
    internals_.mediaKeyReconciliationTask.cancel();
    internals_.profileScheduleTimerTask.cancel();
    internals_.recentChangeRecoveryPromptAutoDismissTask.cancel();
    // The observer tokens go with the bookkeeping, which removes the observers.
}

void DisplayStore::buildOwnCollaborators() {
    auto& dependencies = dependencies_;
    if (!dependencies.ddcWriteQueue) {
        dependencies.ddcWriteQueue =
            std::make_shared<DDCWriteQueue>(dependencies.ddcController, *dependencies.mainQueue, storeWriteSpacing,
                                            storeHotKeyWriteSpacing, storeWriteTimeout, storeWriteSettlingTimeout);
    }
    if (!dependencies.displaySnapshotBuilder) {
        dependencies.displaySnapshotBuilder =
            std::make_shared<DisplaySnapshotBuilder>(dependencies.displayManager, dependencies.brightnessController);
    }
    if (!dependencies.displayRefreshCollector) {
        dependencies.displayRefreshCollector = std::make_shared<SystemDisplayRefreshCollector>(
            dependencies.displayManager, dependencies.brightnessController, dependencies.colorProfileManager,
            dependencies.backgroundExecutor);
    }
    if (!dependencies.flightRecorderClock) {
        dependencies.flightRecorderClock = dependencies.clock;
    }
    if (!dependencies.gammaIOExecutor) {
        dependencies.gammaIOExecutor = std::make_shared<GammaIOExecutor>(dependencies.gammaController);
    }
    if (!dependencies.colorProfileExperimentExecutor) {
        std::shared_ptr<const QuillaneGeneratedAdvancedColorProfileManaging> generated =
            dependencies.generatedAdvancedColorProfileManager;
        if (!generated) {
            generated = std::make_shared<QuillaneGeneratedAdvancedColorProfileManager>();
        }
        dependencies.colorProfileExperimentExecutor = std::make_shared<QuillaneColorProfileExperimentExecutor>(
            dependencies.colorProfileManager, std::move(generated));
    }
}

void DisplayStore::runConstructionSteps() {
    loadAndPublishSavedState();
    installCollaboratorHandlers();

    if (loadResets_.preferencesMessage) {
        reportStatus(*loadResets_.preferencesMessage);
    }
    if (loadResets_.damageNotice) {
        // The windows show it where it is seen at start, until the user dismisses it.
        state_.storedSettingsDamageNotice = loadResets_.damageNotice;
        // Where the unreadable record was kept, so the user can get it back.
        const auto& current = state_.statusMessage.value();
        assignStatusMessage(loadResets_.preferencesMessage ? current + " " + *loadResets_.damageNotice
                                                           : *loadResets_.damageNotice);
    }
    if (loadResets_.shouldPersistRecoveredPreferences) {
        const auto saved = dependencies_.preferencesStore->mutateLatest([](QuillanePreferences& latest) {
            latest = QuillaneColorAdjustmentSafety::sanitizingLocalPreferences(latest);
        });
        // A failed re-save is silent: the next successful save rewrites the record.
        if (saved) {
            internals_.preferences = *saved;
            publishIfChanged(state_.colorAdjustments, saved->displayAdjustments);
            internals_.lastPreferenceStateSnapshot = currentPreferenceStateSnapshot(*saved);
        }
    }

    // Recording starts after the first refresh has begun, so the start-up refresh leaves no event.
    startProgressiveFullRefresh(RefreshIntent::startup, dependencies_.screenNamesByDisplayIDProvider
                                                            ? dependencies_.screenNamesByDisplayIDProvider()
                                                            : std::map<DisplayID, std::string>{});
    internals_.isFlightRecordingEnabled = true;
    installSystemDisplayEventObserversIfNeeded();
    installApplicationActivationObserver();
    reconcileGlobalHotKeys(false);
    reconcileMediaKeyInterception(false);
    reconcileProfileScheduleTimer();
    updateMediaKeyAdmissionSnapshot();

    // At most one reset is reported, and only when nothing else has spoken since.
    if (state_.statusMessage.value() == localizedString(language(), readyStatus)) {
        if (loadResets_.preferencesRecovered) {
            reportStatus(loadResets_.preferencesMessage.value_or("저장된 설정을 기본값으로 복구했습니다."));
        } else if (loadResets_.capabilityCacheReset) {
            reportStatus(
                loadResets_.capabilityCacheMessage.value_or("저장된 모니터 기능 확인 정보를 새로 시작합니다."));
        } else if (loadResets_.journalReset) {
            reportStatus(loadResets_.journalMessage.value_or("최근 변경 기록을 새로 시작합니다."));
        }
    }
}

void DisplayStore::loadAndPublishSavedState() {
    const auto preferencesLoad = dependencies_.preferencesStore->loadResult();
    const auto cacheLoad = dependencies_.ddcCapabilityCacheStore->loadResult();
    const auto journalLoad = dependencies_.recoveryJournalStore->loadResult();

    loadResets_.preferencesRecovered = preferencesLoad.recoveredFromCorruption;
    loadResets_.preferencesMessage = preferencesLoad.message;
    loadResets_.shouldPersistRecoveredPreferences = preferencesLoad.shouldPersistRecoveredPreferences;
    loadResets_.damageNotice = preferencesLoad.damageNotice;
    loadResets_.capabilityCacheReset = cacheLoad.recoveredFromCorruption;
    loadResets_.capabilityCacheMessage = cacheLoad.message;
    loadResets_.journalReset = journalLoad.wasReset;
    loadResets_.journalMessage = journalLoad.message;

    internals_.preferences = preferencesLoad.preferences;
    internals_.lastPreferenceStateSnapshot = preferencesLoad.preferences;
    publishPreferenceBackedProperties(preferencesLoad.preferences);
    state_.ddcCapabilityCache = cacheLoad.cache;
    state_.recoveryJournal = journalLoad.journal;
    // The initial text in the loaded language.
    state_.statusMessage = localizedString(language(), readyStatus);

    state_.launchAtLoginStatus = dependencies_.launchAtLoginController->currentStatus();
    state_.sceneHotKeyRegistrationSummary = GlobalHotKeyRegistrationSummary{
        static_cast<int>(preferencesLoad.preferences.sceneHotKeyBindings.size()), 0, {}, false};
    state_.emergencyRecoveryHotKeyRegistrationSummary = GlobalHotKeyRegistrationSummary{1, 0, {}, false};
    state_.brightnessHotKeyRegistrationSummary = GlobalHotKeyRegistrationSummary{
        static_cast<int>(preferencesLoad.preferences.brightnessHotKeyBindings.size()), 0, {}, false};
    state_.brightnessHotKeyFeedback = std::nullopt;
    state_.mediaKeyInterceptionStatus = MediaKeyInterceptionStatus::disabled;
}

void DisplayStore::installCollaboratorHandlers() {
    installHotKeyHandlers();
    installMediaKeyHandlers();
}

void DisplayStore::publishPreferenceBackedProperties(const QuillanePreferences& preferences) {
    publishIfChanged(state_.colorAdjustments, preferences.displayAdjustments);
    publishIfChanged(state_.advancedColorAdjustmentsByDisplayIdentity,
                     preferences.advancedColorAdjustmentsByDisplayIdentity);
    publishIfChanged(state_.customPresets, preferences.customPresets);
    publishIfChanged(state_.customScenes, preferences.customScenes);
    publishIfChanged(state_.customDisplayGroups, preferences.customDisplayGroups);
    publishIfChanged(state_.customSetupPresets, preferences.customSetupPresets);
    publishIfChanged(state_.profileSchedules, preferences.profileSchedules);
    publishIfChanged(state_.protectedDisplayLayout, preferences.protectedDisplayLayout);
    publishIfChanged(state_.sdrHDRColorProfileAssignments, preferences.sdrHDRColorProfileAssignments);
    publishIfChanged(state_.customDDCInputSourcesByDisplayIdentity, preferences.customDDCInputSourcesByDisplayIdentity);
    publishIfChanged(state_.autoApplyEnabled, preferences.autoApplyEnabled);
    publishIfChanged(state_.urlPresetAutomationEnabled, preferences.urlPresetAutomationEnabled);
    publishIfChanged(state_.softwareColorCorrectionEnabled, preferences.softwareColorCorrectionEnabled);
    publishIfChanged(state_.textSize, preferences.textSize);
    publishIfChanged(state_.appearance, preferences.appearance);
    publishIfChanged(state_.themeVariant, preferences.themeVariant);
    publishIfChanged(state_.language, preferences.language);
    publishIfChanged(state_.displayAliasesByKey, preferences.displayAliasesByKey);
    publishIfChanged(state_.brightnessSyncEnabled, preferences.brightnessSyncEnabled);
    publishIfChanged(state_.adaptiveBrightnessEnabled, preferences.adaptiveBrightnessEnabled);
    publishIfChanged(state_.softwareDimmingFallbackEnabled, preferences.softwareDimmingFallbackEnabled);
    publishIfChanged(state_.brightnessSyncGroupID, preferences.brightnessSyncGroupID);
    publishIfChanged(state_.brightnessSyncCalibrationOffsetsByDisplayIdentity,
                     preferences.brightnessSyncCalibrationOffsetsByDisplayIdentity);
    publishIfChanged(state_.sceneHotKeysEnabled, preferences.sceneHotKeysEnabled);
    publishIfChanged(state_.sceneHotKeyBindings, preferences.sceneHotKeyBindings);
    publishIfChanged(state_.emergencyRecoveryHotKeyEnabled, preferences.emergencyRecoveryHotKeyEnabled);
    publishIfChanged(state_.emergencyRecoveryHotKeyCombination, preferences.emergencyRecoveryHotKeyCombination);
    publishIfChanged(state_.brightnessHotKeysEnabled, preferences.brightnessHotKeysEnabled);
    publishIfChanged(state_.mediaKeyBrightnessEnabled, preferences.mediaKeyBrightnessEnabled);
    publishIfChanged(state_.mediaKeyVolumeEnabled, preferences.mediaKeyVolumeEnabled);
    publishIfChanged(state_.brightnessHotKeyScope, preferences.brightnessHotKeyScope);
    publishIfChanged(state_.brightnessHotKeyBindings, preferences.brightnessHotKeyBindings);
    internals_.profileScheduleLastFiredAtByID = preferences.profileScheduleLastFiredAtByID;
}

QuillanePreferences DisplayStore::currentPreferenceStateSnapshot(const QuillanePreferences& startingFrom) const {
    QuillanePreferences snapshot = startingFrom;
    snapshot.displayAdjustments = state_.colorAdjustments.value();
    snapshot.advancedColorAdjustmentsByDisplayIdentity = state_.advancedColorAdjustmentsByDisplayIdentity.value();
    snapshot.customPresets = state_.customPresets.value();
    snapshot.customScenes = state_.customScenes.value();
    snapshot.customDisplayGroups = state_.customDisplayGroups.value();
    snapshot.customSetupPresets = state_.customSetupPresets.value();
    snapshot.profileSchedules = state_.profileSchedules.value();
    snapshot.protectedDisplayLayout = state_.protectedDisplayLayout.value();
    snapshot.sdrHDRColorProfileAssignments = state_.sdrHDRColorProfileAssignments.value();
    snapshot.customDDCInputSourcesByDisplayIdentity = state_.customDDCInputSourcesByDisplayIdentity.value();
    snapshot.autoApplyEnabled = state_.autoApplyEnabled.value();
    snapshot.urlPresetAutomationEnabled = state_.urlPresetAutomationEnabled.value();
    snapshot.softwareColorCorrectionEnabled = state_.softwareColorCorrectionEnabled.value();
    snapshot.textSize = state_.textSize.value();
    snapshot.appearance = state_.appearance.value();
    snapshot.themeVariant = state_.themeVariant.value();
    snapshot.language = state_.language.value();
    snapshot.displayAliasesByKey = state_.displayAliasesByKey.value();
    snapshot.brightnessSyncEnabled = state_.brightnessSyncEnabled.value();
    snapshot.adaptiveBrightnessEnabled = state_.adaptiveBrightnessEnabled.value();
    snapshot.softwareDimmingFallbackEnabled = state_.softwareDimmingFallbackEnabled.value();
    snapshot.brightnessSyncGroupID = state_.brightnessSyncGroupID.value();
    snapshot.brightnessSyncCalibrationOffsetsByDisplayIdentity =
        state_.brightnessSyncCalibrationOffsetsByDisplayIdentity.value();
    snapshot.sceneHotKeysEnabled = state_.sceneHotKeysEnabled.value();
    snapshot.sceneHotKeyBindings = state_.sceneHotKeyBindings.value();
    snapshot.emergencyRecoveryHotKeyEnabled = state_.emergencyRecoveryHotKeyEnabled.value();
    snapshot.emergencyRecoveryHotKeyCombination = state_.emergencyRecoveryHotKeyCombination.value();
    snapshot.brightnessHotKeysEnabled = state_.brightnessHotKeysEnabled.value();
    snapshot.mediaKeyBrightnessEnabled = state_.mediaKeyBrightnessEnabled.value();
    snapshot.mediaKeyVolumeEnabled = state_.mediaKeyVolumeEnabled.value();
    snapshot.brightnessHotKeyScope = state_.brightnessHotKeyScope.value();
    snapshot.brightnessHotKeyBindings = state_.brightnessHotKeyBindings.value();
    snapshot.profileScheduleLastFiredAtByID = internals_.profileScheduleLastFiredAtByID;
    return snapshot;
}

bool DisplayStore::savePreferences() {
    const auto base = internals_.lastPreferenceStateSnapshot;
    const auto changed = currentPreferenceStateSnapshot(internals_.preferences);
    const auto saved = dependencies_.preferencesStore->mutateLatest(
        [&](QuillanePreferences& latest) { latest = QuillanePreferences::mergingChanges(base, changed, latest); });
    if (!saved) {
        // The published values keep the change; the next successful save carries it.
        reportStatus(preferencesSaveLockFailureStatus);
        return false;
    }
    adoptSavedRecord(*saved);
    return true;
}

void DisplayStore::adoptSavedRecord(const QuillanePreferences& saved) {
    internals_.preferences = saved;
    publishIfChanged(state_.colorAdjustments, saved.displayAdjustments);
    // Built from the store's own values, so fields another process changed stay as stored.
    internals_.lastPreferenceStateSnapshot = currentPreferenceStateSnapshot(saved);
}

void DisplayStore::setSelectedDisplayID(std::optional<DisplayID> displayID) {
    const auto previous = state_.selectedDisplayID.value();
    state_.selectedDisplayID = displayID;
    updateMediaKeyAdmissionSnapshot();
    if (displayID == previous || internals_.suppressSelectionPersistence || !displayID) {
        return;
    }
    const auto selected = identity(*displayID);
    if (!selected) {
        return;
    }
    internals_.preferences.lastSelectedDisplayIdentity = selected->rawValue;
    savePreferences();
}

void DisplayStore::assignStatusMessage(std::string text) {
    if (text != state_.statusMessage.value()) {
        internals_.diagnosticStatusMessagePrivacyTokens.clear();
        internals_.diagnosticStatusMessageRequiresDDCValueRedaction = false;
    }
    state_.statusMessage = std::move(text);
}

void DisplayStore::dismissStoredSettingsDamageNotice() {
    if (state_.storedSettingsDamageNotice.value()) state_.storedSettingsDamageNotice = std::nullopt;
}

void DisplayStore::reportStatus(std::string_view korean) {
    assignStatusMessage(localizedString(language(), korean));
}

void DisplayStore::reportStatus(std::string_view korean, bool preferencesSaved) {
    auto text = localizedString(language(), korean);
    if (!preferencesSaved) {
        text += " · " + localizedString(language(), preferencesSaveLockFailureStatus);
    }
    assignStatusMessage(std::move(text));
}

void DisplayStore::reportSettingStatus(std::string text, bool preferencesSaved) {
    if (!preferencesSaved) {
        text += " · " + localizedString(language(), preferencesSaveLockFailureStatus);
    }
    assignStatusMessage(std::move(text));
}

void DisplayStore::setStatusMessage(std::string text, const std::vector<DisplayColorProfile>& privacyProfiles) {
    const auto tokens = diagnosticRedactionTokens(privacyProfiles);
    assignStatusMessage(std::move(text));
    internals_.diagnosticStatusMessagePrivacyTokens = tokens;
    rememberDiagnosticPrivacyTokenTexts(tokens);
}

std::string DisplayStore::percentText(double value) {
    // Not a number counts as nothing.
    const double clamped = std::isnan(value) || value <= 0 ? 0 : std::min(value, 1.0);
    return std::to_string(static_cast<long long>(std::round(clamped * 100))) + "%";
}

Date DisplayStore::now() const {
    return dependencies_.clock->now();
}

std::function<void()> DisplayStore::weakly(std::function<void(DisplayStore&)> work) {
    std::weak_ptr<DisplayStore> weak = weak_from_this();
    return [weak, work = std::move(work)] {
        if (const auto store = weak.lock()) {
            work(*store);
        }
    };
}

ScheduledTask DisplayStore::postAfter(double seconds, std::function<void(DisplayStore&)> work) {
    return dependencies_.mainQueue->postAfter(seconds, weakly(std::move(work)));
}

void DisplayStore::recordFlightEvent(const DisplayFlightRecorderEvent& event) {
    if (internals_.isFlightRecordingEnabled) {
        internals_.displayFlightRecorder.append(event);
    }
}

} // namespace ulvo
