/*
 * Holds the feature owners together and keeps what they share: the published values, the
 * preference record and the status line. A store is built in two phases, first the owners, then
 * loading, the first refresh and the observers. Preferences are saved as differences: the
 * published values are compared with a base snapshot of the last known stored record, and the
 * changes are merged into what is stored now. The reporting methods here all go through
 * assignStatusMessage, which tracks whether a refusal is showing. Delayed work holds the store
 * weakly, so it does nothing once the store is gone.
 */
#include "Services/DisplayStore/DisplayStore.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Foundation/Clock.h"
#include "Models/ColorAdjustmentSafety.h"
#include "Models/ReadyStatus.h"
#include "Models/UnicodeText.h"
#include "Services/DDC/CapabilityCache/DDCCapabilityCacheStoring.h"
#include "Services/DDC/Controller/DDCControlling.h"
#include "Services/DDC/WriteQueue/DDCWriteQueue.h"
#include "Services/Displays/DisplaySnapshotBuilder.h"
#include "Services/Displays/SystemDisplayRefreshCollector.h"
#include "Services/Gamma/GammaIOExecutor.h"
#include "Services/ProfileExperiment/ColorProfileExperimentExecutor.h"
#include "Services/LaunchAtLogin/LaunchAtLoginControlling.h"
#include "Services/Preferences/PreferencesStoring.h"
#include "Services/DisplayStore/DisplayStoreInternals.h"
#include "Services/DisplayStore/DisplayStorePreferenceProperties.h"
#include "Services/DisplayStore/CustomInputSources.h"
#include "Services/DisplayStore/DisplayDirectory.h"
#include "Services/DisplayStore/DisplayBrightness.h"
#include "Services/DisplayStore/MonitorControls.h"
#include "Services/DisplayStore/DisplayLab.h"
#include "Services/DisplayStore/ColorProfiles.h"
#include "Services/DisplayStore/ColorEffectState.h"
#include "Services/DisplayStore/ColorRecovery.h"
#include "Services/DisplayStore/GeneratedColorProfiles.h"
#include "Services/DisplayStore/DeskArrangement.h"
#include "Services/DisplayStore/DiagnosticReports.h"
#include "Services/DisplayStore/EmergencyRecovery.h"
#include "Services/DisplayStore/GlobalHotKeys.h"
#include "Services/DisplayStore/MediaKeys.h"
#include "Services/DisplayStore/PresetsAndScenes.h"
#include "Services/DisplayStore/ProfileScheduler.h"
#include "Services/DisplayStore/RecentChanges.h"
#include "Services/DisplayStore/SafeAutomation.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Services/DisplayStore/ConfigurationReplacement.h"
#include "Services/RecoveryJournal/RecoveryJournalStoring.h"

namespace ulvo {

namespace {

// Shown when a save failed and the preferences store gave no words of its own for the reason; see
// preferencesNotSavedText.
constexpr std::string_view preferencesSaveLockFailureStatus =
    "설정 저장 잠금을 얻지 못해 변경 내용을 저장하지 않았습니다.";
// Followed by the store's own words for what went wrong.
constexpr std::string_view preferencesNotSavedStatus = "변경 내용을 저장하지 못했습니다";

// The write queue's own spacing and limits in the application.
constexpr double storeWriteSpacing = 0.2;
constexpr double storeHotKeyWriteSpacing = 0.08;
constexpr double storeWriteTimeout = 4;
constexpr double storeWriteSettlingTimeout = 8;

} // namespace

// The steps run after the constructor because weak_from_this is empty until a shared_ptr owns the
// object. Work guarded by whileStoreExists during construction would find no store and silently
// never run.
std::shared_ptr<DisplayStore> DisplayStore::make(DisplayStoreDependencies dependencies) {
    std::shared_ptr<DisplayStore> store(new DisplayStore(std::move(dependencies)));
    store->runConstructionSteps();
    return store;
}

// One owner per line, in the order the header declares them.
// clang-format off
DisplayStore::DisplayStore(DisplayStoreDependencies dependencies)
    : displayDirectory_(std::make_unique<DisplayDirectory>(*this)),
      monitorControls_(std::make_unique<MonitorControls>(*this, MonitorControlsFacets{LaterOwnerFacet<DisplayStoreBrightnessOperations>(displayBrightness_), LaterOwnerFacet<DisplayStoreMediaKeyOperations>(mediaKeys_), LaterOwnerFacet<DisplayStoreDiagnosticOperations>(diagnosticReports_)})),
      customInputSources_(std::make_unique<CustomInputSources>(*this, CustomInputSourcesFacets{*displayDirectory_, *monitorControls_, LaterOwnerFacet<DisplayStoreDiagnosticOperations>(diagnosticReports_)})),
      displayBrightness_(std::make_unique<DisplayBrightness>(*this, DisplayBrightnessFacets{*displayDirectory_, *monitorControls_, LaterOwnerFacet<DisplayStoreMediaKeyOperations>(mediaKeys_), LaterOwnerFacet<DisplayStoreColorOperations>(softwareColor_)})),
      globalHotKeys_(std::make_unique<GlobalHotKeys>(*this, GlobalHotKeysFacets{*monitorControls_, *displayBrightness_, LaterOwnerFacet<DisplayStoreMediaKeyOperations>(mediaKeys_), LaterOwnerFacet<DisplayStorePresetOperations>(presetsAndScenes_), LaterOwnerFacet<DisplayStoreEmergencyRecoveryOperations>(emergencyRecovery_)})),
      mediaKeys_(std::make_unique<MediaKeys>(*this, MediaKeysFacets{*monitorControls_, *displayBrightness_})),
      softwareColor_(std::make_unique<SoftwareColor>(*this, SoftwareColorFacets{*displayDirectory_, LaterOwnerFacet<DisplayStoreColorEffectOperations>(colorEffectState_), LaterOwnerFacet<DisplayStoreRecentChangeOperations>(recentChanges_)})),
      colorRecovery_(std::make_unique<ColorRecovery>(*this, ColorRecoveryFacets{*displayDirectory_, *softwareColor_, LaterOwnerFacet<DisplayStoreColorEffectOperations>(colorEffectState_), LaterOwnerFacet<DisplayStoreRecentChangeOperations>(recentChanges_)})),
      colorEffectState_(std::make_unique<ColorEffectState>(*this, ColorEffectStateFacets{*displayDirectory_})),
      recentChanges_(std::make_unique<RecentChanges>(*this, RecentChangesFacets{*colorRecovery_})),
      colorProfiles_(std::make_unique<ColorProfiles>(*this, ColorProfilesFacets{*displayDirectory_, *colorEffectState_, LaterOwnerFacet<DisplayStoreDiagnosticOperations>(diagnosticReports_)})),
      generatedColorProfiles_(std::make_unique<GeneratedColorProfiles>(*this, GeneratedColorProfilesFacets{*displayDirectory_, *softwareColor_, *colorProfiles_})),
      displayLab_(std::make_unique<DisplayLab>(*this, DisplayLabFacets{*displayDirectory_, *mediaKeys_, *softwareColor_, *colorEffectState_, *colorProfiles_, LaterOwnerFacet<DisplayStoreDiagnosticOperations>(diagnosticReports_)})),
      presetsAndScenes_(std::make_unique<PresetsAndScenes>(*this, PresetsAndScenesFacets{*displayDirectory_, *globalHotKeys_, *softwareColor_, *recentChanges_, LaterOwnerFacet<DisplayStoreDeskOperations>(deskArrangement_), LaterOwnerFacet<DisplayStoreDiagnosticOperations>(diagnosticReports_)})),
      deskArrangement_(std::make_unique<DeskArrangement>(*this, DeskArrangementFacets{*displayDirectory_, *softwareColor_, *recentChanges_, *presetsAndScenes_, LaterOwnerFacet<DisplayStoreDiagnosticOperations>(diagnosticReports_)})),
      profileScheduler_(std::make_unique<ProfileScheduler>(*this, ProfileSchedulerFacets{*presetsAndScenes_})),
      storedSettings_(std::make_unique<StoredSettings>(*this, StoredSettingsFacets{*displayBrightness_, *softwareColor_, *colorRecovery_, *colorEffectState_})),
      configurationReplacement_(std::make_unique<ConfigurationReplacement>(*this, ConfigurationReplacementFacets{*displayBrightness_, *globalHotKeys_, *mediaKeys_, *colorRecovery_, *colorEffectState_, *recentChanges_, *generatedColorProfiles_, *displayLab_, *profileScheduler_})),
      safeAutomation_(std::make_unique<SafeAutomation>(*this, SafeAutomationFacets{*softwareColor_, *colorEffectState_, *recentChanges_, *presetsAndScenes_})),
      emergencyRecovery_(std::make_unique<EmergencyRecovery>(*this, EmergencyRecoveryFacets{
          *displayDirectory_, *softwareColor_, *colorEffectState_, *colorRecovery_, *displayBrightness_,
          *monitorControls_, *mediaKeys_, *displayLab_, *profileScheduler_, *recentChanges_})),
      diagnosticReports_(std::make_unique<DiagnosticReports>(*this, DiagnosticReportsFacets{*displayDirectory_, *monitorControls_, *colorProfiles_, *displayLab_})),
      dependencies_(std::move(dependencies)),
      internalsStorage_(std::make_unique<DisplayStoreInternals>()),
      internals_(*internalsStorage_) {
    // The owners are listed ahead of dependencies_ and internals_, so an owner's constructor may
    // keep the store reference but must not reach for either through it. An owner that is needed
    // before it is built is handed over as a LaterOwnerFacet, an earlier one as a plain reference.
    // Moving an owner in the list therefore means checking which of the two forms its users need.
    state_.statusMessage = std::string(readyStatus);
    buildOwnCollaborators();
}
// clang-format on

// clang-format off
DisplayStoreInputSourceOperations& DisplayStore::inputSources() { return *customInputSources_; }
DisplayStoreMonitorOperations& DisplayStore::monitors() { return *monitorControls_; }
DisplayStoreBrightnessOperations& DisplayStore::brightness() { return *displayBrightness_; }
DisplayStoreRecoveryOperations& DisplayStore::recovery() { return *colorRecovery_; }
DisplayStoreRecentChangeOperations& DisplayStore::recentChangeOperations() { return *recentChanges_; }
DisplayStoreEmergencyRecoveryOperations& DisplayStore::emergencyRecoveryOperations() { return *emergencyRecovery_; }
DisplayStoreColorProfileOperations& DisplayStore::colorProfileOperations() { return *colorProfiles_; }
DisplayStoreAdvancedColorOperations& DisplayStore::advancedColor() { return *generatedColorProfiles_; }
DisplayStoreLabOperations& DisplayStore::lab() { return *displayLab_; }
DisplayStorePresetOperations& DisplayStore::presets() { return *presetsAndScenes_; }
DisplayStoreDeskOperations& DisplayStore::desk() { return *deskArrangement_; }
DisplayStoreShortcutOperations& DisplayStore::shortcuts() { return *globalHotKeys_; }
DisplayStoreScheduleOperations& DisplayStore::schedules() { return *profileScheduler_; }
DisplayStoreColorOperations& DisplayStore::color() { return *softwareColor_; }
DisplayStoreDiagnosticOperations& DisplayStore::diagnostics() { return *diagnosticReports_; }
DisplayStoreSettingsOperations& DisplayStore::settings() { return *storedSettings_; }
DisplayStoreConfigurationOperations& DisplayStore::configuration() { return *configurationReplacement_; }
// clang-format on

SafeAutomationFacading& DisplayStore::automation() {
    return *safeAutomation_;
}

std::optional<DisplaySnapshot> DisplayStore::selectedDisplay() const {
    return displayDirectory_->selectedDisplay();
}

std::string DisplayStore::displayLabel(DisplayID displayID) const {
    return displayDirectory_->displayLabel(displayID);
}

std::string DisplayStore::displayLabel(const DisplaySnapshot& display) const {
    return displayDirectory_->displayLabel(display);
}

std::optional<DisplayIdentityDescriptor> DisplayStore::identityDescriptor(DisplayID displayID) const {
    return displayDirectory_->identityDescriptor(displayID);
}

// The body runs while the owners still exist, so they can be told to stop here. Afterwards members
// go in reverse order of declaration, and an owner's destructor can no longer count on owners
// declared after it.
DisplayStore::~DisplayStore() {
    internals_.fullDisplayRefreshTask.cancel();
    internals_.passiveViewRefreshTask.cancel();
    internals_.systemDisplayWakeRefreshTask.cancel();
    monitorControls_->cancelWriteLeases();
    mediaKeys_->cancelTasks();
    monitorControls_->endMonitorTraffic();
    // The observer tokens go with the bookkeeping, which removes the observers.
}

// The destructor does not do this, so whoever ends the store has to call it while the store is
// still whole.
void DisplayStore::settleBeforeEnding() {
    recentChanges_->settleDisplayConfigurationChange();
}

// Fills in only the collaborators that the caller left empty; one passed in is used as it is. The
// results are written back into dependencies_, so owners that ask the store for its dependencies
// get the same objects.
void DisplayStore::buildOwnCollaborators() {
    auto& dependencies = dependencies_;
    if (!dependencies.ddcWriteQueue) {
        // The spacing and time limits above apply to this queue alone. A queue handed in with the
        // dependencies keeps its own.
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
    // Without a clock of its own the flight recorder shares the store's clock, so recorded times
    // and now() come from one source.
    if (!dependencies.flightRecorderClock) {
        dependencies.flightRecorderClock = dependencies.clock;
    }
    if (!dependencies.gammaIOExecutor) {
        dependencies.gammaIOExecutor = std::make_shared<GammaIOExecutor>(dependencies.gammaController);
    }
    if (!dependencies.colorProfileExperimentExecutor) {
        dependencies.colorProfileExperimentExecutor = std::make_shared<ColorProfileExperimentExecutor>(
            dependencies.colorProfileManager, dependencies.generatedAdvancedColorProfileManager);
    }
}

// The order matters: saved values are published and handlers installed first, then load problems
// are reported, then the first refresh starts, and only then are observers, shortcuts and the
// schedule timer brought up. The later steps work from what the earlier ones have put in place.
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
        // assignStatusMessage replaces the line, so a settings message reported just above is
        // joined with the notice by a space. Without such a message the line holds only the ready
        // text, which the notice may replace.
        assignStatusMessage(loadResets_.preferencesMessage ? current + " " + *loadResets_.damageNotice
                                                           : *loadResets_.damageNotice);
    }
    if (loadResets_.shouldPersistRecoveredPreferences) {
        // The cleaning is applied to the record as stored at that moment, not to the copy loaded
        // earlier, so the write does not put back older values.
        const auto saved = dependencies_.preferencesStore->mutateLatest(
            [](Preferences& latest) { latest = ColorAdjustmentSafety::sanitizingLocalPreferences(latest); });
        // A failed re-save is silent: the next successful save rewrites the record.
        if (saved) {
            // Record, published colours and base snapshot are renewed together, so that a later
            // save measures its changes from the rewritten record and not from the recovered one.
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
    installSettingsChangeObserver();
    // The saved shortcuts, media key setting and schedules take effect here, once loading has
    // published them. adoptStoredPreferences repeats these calls when the stored settings turn out
    // to have changed, so a new step of this kind probably belongs in both places.
    globalHotKeys_->reconcile(false);
    mediaKeys_->reconcileInterception(false);
    profileScheduler_->reconcileTimer();
    mediaKeys_->updateAdmissionSnapshot();

    // At most one reset is reported, and only when nothing else has spoken since.
    if (state_.statusMessage.value() == localizedString(language(), readyStatus)) {
        // Settings go before the capability cache, and the cache before the journal: if all three
        // were reset, only the settings text appears. Each branch has a fixed text for a load that
        // gave no message.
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

// Loads the three saved records and publishes them. What was reset is only noted in loadResets_,
// because runConstructionSteps decides later which of it the user gets to see.
void DisplayStore::loadAndPublishSavedState() {
    auto preferencesLoad = dependencies_.preferencesStore->loadResult();
    auto cacheLoad = dependencies_.ddcCapabilityCacheStore->loadResult();
    auto journalLoad = dependencies_.recoveryJournalStore->loadResult();

    loadResets_.preferencesRecovered = preferencesLoad.recoveredFromCorruption;
    loadResets_.preferencesMessage = preferencesLoad.message;
    loadResets_.shouldPersistRecoveredPreferences = preferencesLoad.shouldPersistRecoveredPreferences;
    loadResets_.damageNotice = preferencesLoad.damageNotice;
    loadResets_.capabilityCacheReset = cacheLoad.recoveredFromCorruption;
    loadResets_.capabilityCacheMessage = cacheLoad.message;
    loadResets_.journalReset = journalLoad.wasReset;
    loadResets_.journalMessage = journalLoad.message;

    // The record is moved, not copied: with many saved records each copy costs the start.
    internals_.lastPreferenceStateSnapshot = preferencesLoad.preferences;
    // Has to follow the copy into the base snapshot, since the move leaves the loaded record's
    // contents unspecified. Until something changes, record and base are then equal.
    internals_.preferences = std::move(preferencesLoad.preferences);
    const auto& preferences = internals_.preferences;
    publishPreferenceBackedProperties(preferences);
    state_.ddcCapabilityCache = std::move(cacheLoad.cache);
    state_.recoveryJournal = std::move(journalLoad.journal);
    // The initial text in the loaded language.
    state_.statusMessage = localizedString(language(), readyStatus);

    state_.launchAtLoginStatus = dependencies_.launchAtLoginController->currentStatus();
    // Starting values, set before any shortcut is reconciled. Three saved scene bindings give {3,
    // 0, {}, false}; the emergency shortcut is not taken from a list and passes a fixed 1.
    state_.sceneHotKeyRegistrationSummary =
        GlobalHotKeyRegistrationSummary{static_cast<int>(preferences.sceneHotKeyBindings.size()), 0, {}, false};
    state_.emergencyRecoveryHotKeyRegistrationSummary = GlobalHotKeyRegistrationSummary{1, 0, {}, false};
    state_.brightnessHotKeyRegistrationSummary =
        GlobalHotKeyRegistrationSummary{static_cast<int>(preferences.brightnessHotKeyBindings.size()), 0, {}, false};
    state_.brightnessHotKeyFeedback = std::nullopt;
    state_.mediaKeyInterceptionStatus = MediaKeyInterceptionStatus::disabled;
}

// Called before the first reconcile of hot keys and media keys, so the handlers are in place by
// the time keys are claimed.
void DisplayStore::installCollaboratorHandlers() {
    globalHotKeys_->installHandlers();
    mediaKeys_->installHandlers();
}

// Field names a member of Preferences and property its published counterpart in the state.
// currentPreferenceStateSnapshot walks the same list the other way, so a preference added to the
// list takes part in both loading and saving.
void DisplayStore::publishPreferenceBackedProperties(const Preferences& preferences) {
    forEachPublishedPreference(
        [&]<typename Field>(Field, auto property) { publishIfChanged(state_.*property, preferences.*Field::member); });
    // The schedules' last runs are the schedule check's own bookkeeping; no view shows them.
    profileScheduler_->adoptLastRuns(preferences.profileScheduleLastFiredAtByID);
}

// Lays the published values over a copy of the given record. Fields that are not in the list keep
// the value they have in startingFrom, so the choice of that record decides what happens to them.
Preferences DisplayStore::currentPreferenceStateSnapshot(const Preferences& startingFrom) const {
    Preferences snapshot = startingFrom;
    forEachPublishedPreference(
        [&]<typename Field>(Field, auto property) { snapshot.*Field::member = (state_.*property).value(); });
    // The last runs have no published property, so they are fetched by hand. This mirrors
    // adoptLastRuns in publishPreferenceBackedProperties; dropping either side would lose them on
    // a load or a save.
    snapshot.profileScheduleLastFiredAtByID = profileScheduler_->lastRunsByScheduleID();
    return snapshot;
}

// False covers both a refused reservation and a failed write. The refusal has already been put on
// the status line in either case.
bool DisplayStore::savePreferences() {
    // Through a reservation, which says why nothing was saved: a lock held elsewhere, a file that
    // cannot be written, a full disk. The published values keep the change; the next successful
    // save carries it.
    if (auto reservation = reservePreferencesSave()) {
        return savePreferencesThrough(*reservation, std::string());
    }
    return false;
}

// On failure the reason is kept for preferencesNotSavedText, the refusal is reported and null is
// returned. On success the store may have taken over values saved elsewhere, so a caller should
// read published preferences after this call rather than before it.
std::shared_ptr<const PreferencesWriteReservation> DisplayStore::reservePreferencesSave() {
    std::string problem;
    auto reservation = dependencies_.preferencesStore->reserveWrite(&problem);
    if (!reservation) {
        internals_.preferencesSaveProblem = std::move(problem);
        reportRefusal(preferencesNotSavedText());
        return nullptr;
    }
    // Under the lock nobody else saves until this change is written: start from what is stored.
    adoptStoredPreferences();
    return std::make_shared<const PreferencesWriteReservation>(std::move(*reservation));
}

// Needs a reservation that is already held. The problem text starts as the caller's and is handed
// on for the write to fill in; on failure it becomes the reason shown to the user.
bool DisplayStore::savePreferencesThrough(const PreferencesWriteReservation& reservation, std::string problem) {
    const auto base = internals_.lastPreferenceStateSnapshot;
    const auto changed = currentPreferenceStateSnapshot(internals_.preferences);
    // A merge of three records: base is what was last known to be stored, changed is this store's
    // view, latest is what is stored now. If base has A=1 and B=1, this store set A=2 and another
    // process stored B=5, the result is A=2 and B=5.
    const auto saved = reservation.mutateLatest(
        [&](Preferences& latest) { latest = Preferences::mergingChanges(base, changed, latest); }, &problem);
    // The base snapshot is left alone on failure, so the unsaved change still counts as a
    // difference and goes out with the next successful save.
    if (!saved) {
        internals_.preferencesSaveProblem = std::move(problem);
        reportRefusal(preferencesNotSavedText());
        return false;
    }
    adoptSavedRecord(*saved);
    return true;
}

// Moves the base forward after a write, so that the next save compares against the record just
// saved. Skipping this would make changes already written look new again.
void DisplayStore::adoptSavedRecord(const Preferences& saved) {
    internals_.preferences = saved;
    publishIfChanged(state_.colorAdjustments, saved.displayAdjustments);
    // Built from the store's own values, so fields another process changed stay as stored.
    internals_.lastPreferenceStateSnapshot = currentPreferenceStateSnapshot(saved);
}

const Preferences& DisplayStore::preferenceRecord() const {
    return internals_.preferences;
}

// Swaps the record alone and touches neither the published values nor the base. At the next save
// the published values are laid over the record, so a field that has a published counterpart must
// be published too or its new value is lost.
void DisplayStore::replacePreferenceRecord(Preferences record) {
    internals_.preferences = std::move(record);
}

bool DisplayStore::saveColorAdjustments() {
    // Kept in the record even when the save fails: a diagnostic report hides what the record
    // names, and the record names the colour values as the user last left them.
    internals_.preferences.displayAdjustments = state_.colorAdjustments.value();
    return savePreferences();
}

bool DisplayStore::saveColorAdjustments(const PreferencesWriteReservation& reservation) {
    // A change saved through a reservation is not made when its save fails, so the record keeps
    // the values that are saved.
    auto savedBefore = internals_.preferences.displayAdjustments;
    internals_.preferences.displayAdjustments = state_.colorAdjustments.value();
    if (savePreferencesThrough(reservation, std::string())) return true;
    // Puts back the record only. The published colours are not touched here, so a caller that
    // gives up the change has to restore them itself.
    internals_.preferences.displayAdjustments = std::move(savedBefore);
    return false;
}

void DisplayStore::adoptSavedStateChangedElsewhere() {
    adoptStoredPreferences();
    const auto journalLoad = dependencies_.recoveryJournalStore->loadResult();
    // A journal that had to be reset is ignored, so the entries held in memory are not replaced by
    // an empty or partial one.
    if (!journalLoad.wasReset) {
        // An entry whose save failed here is kept on top of the stored ones.
        publishIfChanged(state_.recoveryJournal,
                         state_.recoveryJournal.value().addingNewEntriesTo(journalLoad.journal));
    }
}

// Takes over what another process saved while keeping this store's unsaved changes. A load that
// was recovered from corruption is ignored, so its values do not displace the ones in use. An
// unchanged record costs only the load and one comparison.
void DisplayStore::adoptStoredPreferences() {
    const auto preferencesLoad = dependencies_.preferencesStore->loadResult();
    // Nothing saved elsewhere since this store last loaded or saved: nothing to adopt.
    if (!preferencesLoad.recoveredFromCorruption &&
        !(preferencesLoad.preferences == internals_.lastPreferenceStateSnapshot)) {
        // Must be read before the publish below, which overwrites the published values it is built
        // from. Taken later, it would no longer show what this store had changed.
        const auto ownChanges = currentPreferenceStateSnapshot(internals_.preferences);
        const auto adopted = Preferences::mergingChanges(internals_.lastPreferenceStateSnapshot, ownChanges,
                                                         preferencesLoad.preferences);
        internals_.preferences = adopted;
        publishPreferenceBackedProperties(adopted);
        // What is stored is the base again: only this store's unsaved changes differ from it.
        internals_.lastPreferenceStateSnapshot = preferencesLoad.preferences;
        // The recovery snapshots are keyed by the colour values' storage keys.
        colorEffectState_->publishSnapshotsOfVisibleDisplays();
        // Timer, shortcuts and media keys were set up from the old values and have to follow the
        // adopted ones, as they did at the start.
        profileScheduler_->reconcileTimer();
        globalHotKeys_->reconcile(false);
        mediaKeys_->reconcileInterception(false);
        mediaKeys_->updateAdmissionSnapshot();
    }
}

// Applies the selection every time but saves only a change to a display whose identity is known.
// The previous id has to be read first, because the select call overwrites it.
void DisplayStore::setSelectedDisplayID(std::optional<DisplayID> displayID) {
    const auto previous = state_.selectedDisplayID.value();
    selectDisplayWithoutSaving(displayID);
    // Clearing the selection ends here too, so the identity saved last stays in the preferences
    // instead of being erased.
    if (displayID == previous || !displayID) {
        return;
    }
    const auto selected = displayDirectory_->identity(*displayID);
    if (!selected) {
        return;
    }
    internals_.preferences.lastSelectedDisplayIdentity = selected->rawValue;
    savePreferences();
}

// Changes the selection for this session only. The media key admission snapshot is renewed
// afterwards, so it is computed with the new selection in place.
void DisplayStore::selectDisplayWithoutSaving(std::optional<DisplayID> displayID) {
    state_.selectedDisplayID = displayID;
    mediaKeys_->updateAdmissionSnapshot();
}

// The marks kept by the diagnostic reports belong to the text on the line, so they are forgotten
// when the text differs and kept when the same text is set again. Any message set here also ends
// the protection that a refusal has against routine notices.
void DisplayStore::assignStatusMessage(std::string text) {
    if (text != state_.statusMessage.value()) {
        diagnosticReports_->forgetStatusMessageMarks();
    }
    refusalOnStatusLine_ = false;
    state_.statusMessage = std::move(text);
}

// The flag is set after the assignment because assignStatusMessage clears it. The count goes up
// even when the text is the same as before, so a repeated refusal is still a visible change of
// state.
void DisplayStore::reportRefusal(std::string text) {
    assignStatusMessage(std::move(text));
    refusalOnStatusLine_ = true;
    state_.statusRefusalCount = state_.statusRefusalCount.value() + 1;
}

// Dropped, not queued, while a refusal is on the line. The refusal gives way only to a message
// that goes through assignStatusMessage by another route.
void DisplayStore::reportRoutineNotice(std::string text) {
    if (refusalOnStatusLine_) return;
    assignStatusMessage(std::move(text));
}

// Writes only when there is a notice, so dismissing it a second time assigns nothing.
void DisplayStore::dismissStoredSettingsDamageNotice() {
    if (state_.storedSettingsDamageNotice.value()) state_.storedSettingsDamageNotice = std::nullopt;
}

// Takes the Korean source text and localizes it here. Text that is already localized or put
// together from parts goes through reportSettingStatus or setStatusMessage instead.
void DisplayStore::reportStatus(std::string_view korean) {
    assignStatusMessage(localizedString(language(), korean));
}

// An empty problem falls back to the lock message. Otherwise the general sentence and the reason
// are localized separately and joined as "sentence: reason".
std::string DisplayStore::preferencesNotSavedText() const {
    if (internals_.preferencesSaveProblem.empty()) {
        return localizedString(language(), preferencesSaveLockFailureStatus);
    }
    return localizedString(language(), preferencesNotSavedStatus) + ": " +
           localizedString(language(), internals_.preferencesSaveProblem);
}

// With preferencesSaved false the text is still shown, followed by " · " and the reason for the
// failed save. It then counts as a refusal, so a routine notice cannot wipe out the news that
// nothing was stored.
void DisplayStore::reportStatus(std::string_view korean, bool preferencesSaved) {
    auto text = localizedString(language(), korean);
    if (!preferencesSaved) {
        reportRefusal(text + " · " + preferencesNotSavedText());
        return;
    }
    assignStatusMessage(std::move(text));
}

// The same rule as reportStatus with a save result, for text that must not be localized again.
void DisplayStore::reportSettingStatus(std::string text, bool preferencesSaved) {
    if (!preferencesSaved) {
        reportRefusal(text + " · " + preferencesNotSavedText());
        return;
    }
    assignStatusMessage(std::move(text));
}

// The tokens are set after the message because assignStatusMessage forgets the marks when the text
// changes. In the opposite order the new tokens would be lost at once.
void DisplayStore::setStatusMessage(std::string text, const std::vector<DisplayColorProfile>& privacyProfiles) {
    const auto tokens = DiagnosticReports::diagnosticRedactionTokens(privacyProfiles);
    assignStatusMessage(std::move(text));
    diagnosticReports_->replaceStatusMessagePrivacyTokens(tokens);
}

// Limits the value to 0 through 1 and rounds to a whole percent: 0.256 gives 26%, 1.7 gives 100%
// and -0.2 gives 0%. The explicit test matters because converting a value that is not a number to
// an integer is undefined.
std::string DisplayStoreCore::percentText(double value) {
    // Not a number counts as nothing.
    const double clamped = std::isnan(value) || value <= 0 ? 0 : std::min(value, 1.0);
    return std::to_string(static_cast<long long>(std::round(clamped * 100))) + "%";
}

Date DisplayStore::now() const {
    return dependencies_.clock->now();
}

std::function<void(std::function<void()>)> DisplayStore::postToMainWhileStoreExists() {
    // The queue is held weakly: it outlives the store, so once it is gone there is nowhere to
    // finish; held strongly, a pending result that the queue itself keeps (a time-out's task)
    // would keep the queue and the result alive through each other.
    std::weak_ptr<MainQueue> weakQueue = dependencies_.mainQueue;
    std::weak_ptr<DisplayStore> weak = weak_from_this();
    // The returned function captures two weak pointers and no bare pointer to the store, so it can
    // be called after the store has ended. The task is then discarded.
    return [weakQueue, weak](std::function<void()> task) {
        const auto queue = weakQueue.lock();
        if (!queue) return;
        queue->post([weak, task = std::move(task)] {
            // Checked when the task runs, not when it is posted, since the store may end in
            // between. The strong pointer also keeps the store alive until the task returns.
            if (const auto store = weak.lock()) {
                task();
            }
        });
    };
}

// The same guard without the queue: the wrapped work runs at once, on whichever thread calls it.
std::function<void()> DisplayStore::whileStoreExists(std::function<void()> work) {
    std::weak_ptr<DisplayStore> weak = weak_from_this();
    return [weak, work = std::move(work)] {
        if (const auto store = weak.lock()) {
            work();
        }
    };
}

// The bare this is used only inside whileStoreExists, after the weak pointer has been locked, so
// it is never followed once the store is gone.
std::function<void()> DisplayStore::weakly(std::function<void(DisplayStore&)> work) {
    return whileStoreExists([this, work = std::move(work)] { work(*this); });
}

// The work is dropped if the store ends before the delay is over. The returned task lets the
// caller cancel it sooner.
ScheduledTask DisplayStore::postAfter(double seconds, std::function<void()> work) {
    return dependencies_.mainQueue->postAfter(seconds, whileStoreExists(std::move(work)));
}

ScheduledTask DisplayStore::postAfter(double seconds, std::function<void(DisplayStore&)> work) {
    return dependencies_.mainQueue->postAfter(seconds, weakly(std::move(work)));
}

const DisplayFlightRecorder& DisplayStore::flightRecorder() const {
    return internals_.displayFlightRecorder;
}

// Events are dropped until runConstructionSteps turns recording on, which it does after starting
// the first refresh.
void DisplayStore::recordFlightEvent(const DisplayFlightRecorderEvent& event) {
    if (internals_.isFlightRecordingEnabled) {
        internals_.displayFlightRecorder.append(event);
    }
}

// Appends without asking the flag, so an event passed here is kept even during construction. Use
// recordFlightEvent where the start-up should stay out of the record.
void DisplayStore::appendFlightEvent(const DisplayFlightRecorderEvent& event) {
    internals_.displayFlightRecorder.append(event);
}

} // namespace ulvo
