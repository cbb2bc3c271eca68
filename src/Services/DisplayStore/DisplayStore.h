#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Foundation/CancellationToken.h"
#include "Foundation/Date.h"
#include "Foundation/MainQueue.h"
#include "Foundation/PendingResult.h"
#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"
#include "Models/DisplayColorProfile.h"
#include "Models/DisplayID.h"
#include "Models/DisplayIdentityDescriptor.h"
#include "Models/DisplayModeSnapshot.h"
#include "Models/DisplaySnapshot.h"
#include "Models/FlightRecorder/DisplayFlightRecorder.h"
#include "Models/FlightRecorder/DisplayFlightRecorderEvent.h"
#include "Models/Language.h"
#include "Services/DisplayStore/DisplayStoreDependencies.h"
#include "Services/DisplayStore/DisplayStoreFacets.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Services/DisplayStore/DisplayStoreStateSource.h"
#include "Services/DisplayStore/DisplaySystemEvent.h"
#include "Services/DisplayStore/RefreshIntent.h"
#include "Services/Displays/DisplayFullRefreshResult.h"

namespace ulvo {

class ColorEffectState;
class ColorProfiles;
class ColorRecovery;
class ConfigurationReplacement;
class CustomInputSources;
class DeskArrangement;
class DisplayBrightness;
class DiagnosticReports;
class DisplayDirectory;
class DisplayLab;
class EmergencyRecovery;
class GeneratedColorProfiles;
class GlobalHotKeys;
class MediaKeys;
class MonitorControls;
class PresetsAndScenes;
class ProfileScheduler;
class RecentChanges;
class SafeAutomation;
class SoftwareColor;
class StoredSettings;
struct ColorProfileRefreshUpdate;
struct DisplayStoreInternals;
struct Preferences;
class PreferencesWriteReservation;

// The application's one store: it owns the state every window shows and performs every change a
// user asks for. Main thread only: every operation runs there, and work that can block runs on
// collaborators' threads and comes back through the main queue, where results that a newer
// request, a reconnection or a system event has overtaken are dropped. Operations never throw:
// failures become the status message. Views read `state()`; they never assign to it.
//
// Owned through a shared_ptr (make()), so that handlers given to collaborators and delayed tasks
// can hold it weakly and do nothing once it is gone.
//
// Each concern is an owner of its own (the "Owners" section below): each holds its own bookkeeping
// and operations. An owner receives in its constructor what the store offers every owner
// (DisplayStoreCore: the published state, the collaborators, the status line, the preferences)
// and the facets of the other owners it calls (its `...Facets` record; LaterOwnerFacet for an
// owner built after it); it never sees this class or another owner's. The store builds them and
// runs the one refresh and reconciliation pipeline.
//
// Reading this header: construction and the status line, the plumbing the owners share, the
// display list the store answers for itself (refresh, reconciliation, modes), then the owners and
// the facets. Each section names the file that defines it and lists its public operations first
// and its private steps after them.
//
// Views reach the store through its facets: DisplayStoreStateSource for what they show and one
// small interface per group of operations they call together (DisplayStore*Operations.h). The
// store implements the display facet itself (the declarations marked `override` here); each other
// facet is its owner's, and DisplayStoreFacets hands every facet to the interface. The store
// itself calls its members directly: the class is final, so a call inside the store never goes
// through a facet's virtual table.
class DisplayStore final : public std::enable_shared_from_this<DisplayStore>,
                           public DisplayStoreStateSource,
                           public DisplayStoreCore {
public:
    // ---- Construction, saving and the status line ----
    // Defined in DisplayStore.cpp

    // Builds the store and runs the construction steps: loads the saved state, starts the first
    // refresh, installs the observers, registers hot keys and media keys and arms the schedule
    // timer. Main thread.
    static std::shared_ptr<DisplayStore> make(DisplayStoreDependencies dependencies);

    DisplayStore(const DisplayStore&) = delete;
    DisplayStore& operator=(const DisplayStore&) = delete;
    // Cancels the store's tasks and removes its observers. Hot keys and the key interception end
    // with the process.
    ~DisplayStore();
    // Ulvo is ending (Quit, or a signal that ends it as Quit does): what the run leaves for beyond
    // it is settled now, since no countdown will run any more. An arrangement still offered for
    // undo is kept as the prompt's countdown would have kept it; a mode switch is not (it goes
    // back with the run). Main thread, while the event loop no longer runs and before the
    // displays are given back what this run changed.
    void settleBeforeEnding();

    const DisplayStoreState& state() const override { return state_; }

    // `preferences` with every field the store holds replaced by the store's current value;
    // `schemaVersion` and `lastSelectedDisplayIdentity` stay.
    Preferences currentPreferenceStateSnapshot(const Preferences& startingFrom) const override;
    // Merges the store's changes since the last load or save into the latest stored record,
    // under the preferences lock. A failure becomes the status message; nothing is lost: the
    // next save carries the change. True when the record was stored.
    bool savePreferences() override;
    // The record as last loaded, saved or replaced; the published properties may be newer.
    const Preferences& preferenceRecord() const override;
    // A reset or an import: the next save stores every field in which `record` differs from the stored one.
    void replacePreferenceRecord(Preferences record) override;
    // Saves after a change of the saved colour values. The record takes them first, even when the
    // save fails, and a diagnostic report redacts the record as it stands.
    bool saveColorAdjustments() override;
    bool saveColorAdjustments(const PreferencesWriteReservation& reservation) override;
    std::shared_ptr<const PreferencesWriteReservation> reservePreferencesSave() override;
    // The selection rule: refreshes the media-key admission snapshot, and saves the identity of
    // a newly selected display.
    void setSelectedDisplayID(std::optional<DisplayID> displayID) override;
    // The same without saving the identity (the record already names the display, or must not).
    void selectDisplayWithoutSaving(std::optional<DisplayID> displayID) override;
    // Assigns the status line; a different text forgets the previous text's privacy tokens.
    void assignStatusMessage(std::string text) override;
    void reportRefusal(std::string text) override;
    void reportRoutineNotice(std::string text) override;
    // The user has read the notice about damaged stored settings: it is no longer published. The
    // kept copy and the status line are left as they are.
    void dismissStoredSettingsDamageNotice() override;
    // Another process of this user (a command the command line handed to this one, or one that
    // saved on its own) may have changed the stored settings and the journal: reads both again, so
    // that what the windows show and what a later change or auto-apply writes start from the
    // stored values. A change of this store whose save failed, or that is not saved yet, stays on
    // top. Nothing happens when nothing changed elsewhere (this store's own saves included), and an
    // unreadable record is left alone (nothing to adopt).
    void adoptSavedStateChangedElsewhere() override;
    // The preferences half of adoptSavedStateChangedElsewhere(); nothing when the stored record is
    // the one this store last loaded or saved.
    void adoptStoredPreferences() override;
    // The Korean text in the interface language.
    void reportStatus(std::string_view korean) override;
    // The outcome of an operation that saved the preferences: when the save failed, the text is
    // followed by the save failure, so that a change kept only in memory is never reported as
    // saved (the next successful save carries it).
    void reportStatus(std::string_view korean, bool preferencesSaved) override;
    // `text` (already in the interface language), followed by the save failure when not saved.
    void reportSettingStatus(std::string text, bool preferencesSaved) override;
    // The save failure in the interface language, with the store's words for its cause (the lock
    // and who holds it, the file, a full disk) where it gave them.
    std::string preferencesNotSavedText() const override;
    // A status text that contains identifying strings of these colour profiles.
    void setStatusMessage(std::string text, const std::vector<DisplayColorProfile>& privacyProfiles) override;
    Language language() const override { return state_.language.value(); }
    Date now() const override;
    const DisplayFlightRecorder& flightRecorder() const override;
    // The display facet's queries, which the display directory answers.
    std::optional<DisplaySnapshot> selectedDisplay() const override;
    std::string displayLabel(DisplayID displayID) const override;
    std::string displayLabel(const DisplaySnapshot& display) const override;
    std::optional<DisplayIdentityDescriptor> identityDescriptor(DisplayID displayID) const override;

private:
    // savePreferences through `reservation`.
    bool savePreferencesThrough(const PreferencesWriteReservation& reservation, std::string problem);
    explicit DisplayStore(DisplayStoreDependencies dependencies);
    void buildOwnCollaborators();
    void loadAndPublishSavedState();
    void installCollaboratorHandlers();
    void runConstructionSteps();
    void publishPreferenceBackedProperties(const Preferences& preferences);
    void adoptSavedRecord(const Preferences& saved);

public:
    // ---- Main-thread plumbing ----
    // Defined in DisplayStore.cpp (the templates here)

    // The owners' forms (DisplayStoreCore), and the store's own, whose work receives the store.
    using DisplayStoreCore::completeOnMain;
    std::function<void(std::function<void()>)> postToMainWhileStoreExists() override;
    std::function<void()> whileStoreExists(std::function<void()> work) override;
    ScheduledTask postAfter(double seconds, std::function<void()> work) override;
    std::weak_ptr<const void> lifetime() override { return weak_from_this(); }
    // Runs `handler` on the main queue with the result, if the store still exists then.
    template <typename T>
    void completeOnMain(const PendingResult<T>& pending, std::function<void(DisplayStore&, const T&)> handler) {
        DisplayStoreCore::completeOnMain<T>(
            pending, [this, handler = std::move(handler)](const T& value) { handler(*this, value); });
    }
    // A task that runs `work` on the store if it still exists.
    std::function<void()> weakly(std::function<void(DisplayStore&)> work);
    // Runs `work` on the store after `seconds` on the main queue, if the store still exists.
    ScheduledTask postAfter(double seconds, std::function<void(DisplayStore&)> work);
    void recordFlightEvent(const DisplayFlightRecorderEvent& event) override;
    void appendFlightEvent(const DisplayFlightRecorderEvent& event) override;

    // What the store's owners share with it (DisplayStoreCore): the one published state, which
    // they assign as the store does, and the collaborators. Views never reach these: they read
    // `state()` through the facets and never include this header.
    DisplayStoreState& publishedState() override { return state_; }
    const DisplayStoreDependencies& dependencies() const override { return dependencies_; }

public:
    // ---- Refresh ----
    // Defined in DisplayStoreRefresh.cpp

    // The one entry of a display refresh.
    void refresh(RefreshIntent intent) override;
    void rescanDisplaysAndMonitors() override;
    // Called by a window or the panel when it is shown: at most one refresh every 4 s, 0.35 s
    // after the request, and none while a full read is under way.
    void schedulePassiveViewRefresh() override;
    // A system display event: the known hardware state is forgotten at once and the displays are
    // read again 0.65 s after the last event of a burst.
    void scheduleSystemDisplayRefresh(DisplaySystemEvent event);
    void startProgressiveFullRefresh(RefreshIntent intent,
                                     const std::map<DisplayID, std::string>& screenNamesByDisplayID) override;
    void installSystemDisplayEventObserversIfNeeded();
    void installApplicationActivationObserver();
    // Watches the stored settings: what any process saves is adopted on a later turn of the main
    // queue, once per burst of notices.
    void installSettingsChangeObserver();
    // A screen-profile notice: every visible display's profile state may be stale.
    void markExternalDisplayProfileChange() override;
    void invalidateKnownDisplayHardwareStateForSystemEvent();
    void readDisplayColorSpaceName(DisplayID displayID) override;

private:
    void scheduleFullDisplayRefresh(std::int64_t generation, RefreshIntent intent,
                                    const std::map<DisplayID, std::string>& screenNamesByDisplayID);
    void completeFullDisplayRefresh(std::int64_t generation, RefreshIntent intent, Date fullPhaseStartedAt,
                                    const CancellationToken& cancellation, const DisplayFullRefreshResult& result);
    void finalizeProgressiveFullRefresh(std::int64_t generation, DisplayFlightRecorderOutcome outcome,
                                        std::int64_t count, Date startedAt);
    void invalidatePendingFullDisplayRefresh();
    bool handleNoDisplaysAfterRefresh();
    void runPostRefreshOutputHandlingIfNeeded(RefreshIntent intent);

public:
    // ---- Reconciliation after a refresh ----
    // Defined in DisplayStoreReconciliation.cpp

    void restoreSelectionAfterDisplayRefresh() override;
    // Forgets what the store knows about one display's hardware.
    void invalidateDisplayScopedHardwareState(DisplayID displayID, bool invalidatePhysicalConnection);

private:
    void reconcileDisplayRefreshState(const ColorProfileRefreshUpdate& profileUpdate);
    void pruneDDCSessionEvidenceForVisibleDisplays();
    // A display that comes back (unplugged and plugged in again, or switched back on) shows its
    // stock colours; unless a refresh writes its saved colour again (auto-apply), its effect is
    // marked suspended so that what the store shows is what the display shows. The saved value
    // stays; resuming or any change applies it.
    void suspendEffectOfReturningDisplays(const std::set<std::string>& visibleInstanceKeys);
    // Values saved for look-alike monitors under where they stood (before their ports told them
    // apart) move to the keys of the visible displays' ports, and the preferences are saved when
    // anything moved (DisplayAdjustmentKeying::positionKeyMoves, and the aliases alike).
    void moveLookAlikeValuesFromPositionsToPorts();
    // Advances the DDC hot-plug epoch and drops the display's cached backlight service.
    void resetPhysicalDisplayConnection(DisplayID displayID);
    void reconcileTemporaryNeutralComparisons(const std::set<std::string>& visibleInstanceKeys);
    void syncColorProfileStatesForVisibleDisplays(RefreshIntent intent);
    void pruneColorProfileStatesForVisibleDisplays();
    void pruneDisplayStateObservationCaches();
    std::map<DisplayID, DDCCapabilityCacheKey> currentHardwareKeysByDisplayID() const;

public:
    // ---- Display modes ----
    // Defined in DisplayStoreDisplayModes.cpp

    void setMode(const DisplayModeSnapshot& mode, DisplayID displayID) override;

private:
    void recordMode(DisplayFlightRecorderOutcome outcome, std::int64_t count, Date startedAt);

public:
    // ---- Owners ----
    // Each concern's owner, which holds that concern's bookkeeping and operations (its header says
    // what it owns). Built by the store in this order and destroyed with it; main thread only.
    DisplayDirectory& displayDirectory() { return *displayDirectory_; }       // finding displays, labels, identities
    MonitorControls& monitorControls() { return *monitorControls_; }          // DDC/CI evidence, probes, dumps, writes
    CustomInputSources& customInputSources() { return *customInputSources_; } // names for input values
    DisplayBrightness& displayBrightness() { return *displayBrightness_; }    // native, dimming, sync, adaptive
    GlobalHotKeys& globalHotKeys() { return *globalHotKeys_; }                // hot keys, their settings, the retry
    MediaKeys& mediaKeys() { return *mediaKeys_; }                      // brightness and sound keys, their interception
    SoftwareColor& softwareColor() { return *softwareColor_; }          // saved software colour and its writes
    ColorRecovery& colorRecovery() { return *colorRecovery_; }          // suspend, compare and undo
    ColorEffectState& colorEffectState() { return *colorEffectState_; } // effect modes, undo values, what was written
    RecentChanges& recentChanges() { return *recentChanges_; }          // the journal, the recent-change prompt
    ColorProfiles& colorProfiles() { return *colorProfiles_; }          // profile states, changes, SDR/HDR
    GeneratedColorProfiles& generatedColorProfiles() { return *generatedColorProfiles_; } // advanced colour
    DisplayLab& displayLab() { return *displayLab_; }                   // the lab's checks, experiment and mode actions
    PresetsAndScenes& presetsAndScenes() { return *presetsAndScenes_; } // presets, work modes, own records
    DeskArrangement& deskArrangement() { return *deskArrangement_; }    // groups, desk setups, protected layout
    ProfileScheduler& profileScheduler() { return *profileScheduler_; } // profile schedules, clock check
    StoredSettings& storedSettings() { return *storedSettings_; }       // settings switches, launch at login
    ConfigurationReplacement& configurationReplacement() { return *configurationReplacement_; } // reset, import
    SafeAutomation& safeAutomation() { return *safeAutomation_; }          // automation URLs and shortcuts
    EmergencyRecovery& emergencyRecovery() { return *emergencyRecovery_; } // every display back to safe
    DiagnosticReports& diagnosticReports() { return *diagnosticReports_; } // reports, privacy tokens

    // ---- Facets ----
    // The interfaces the views call, each implemented by the owner named (defined in
    // DisplayStore.cpp, where the owners' types are known); DisplayStoreFacets hands them out.
    DisplayStoreMonitorOperations& monitors();                    // MonitorControls
    DisplayStoreInputSourceOperations& inputSources();            // CustomInputSources
    DisplayStoreBrightnessOperations& brightness();               // DisplayBrightness
    DisplayStoreShortcutOperations& shortcuts();                  // GlobalHotKeys
    DisplayStoreColorOperations& color();                         // SoftwareColor
    DisplayStoreRecoveryOperations& recovery();                   // ColorRecovery
    DisplayStoreRecentChangeOperations& recentChangeOperations(); // RecentChanges
    DisplayStoreColorProfileOperations& colorProfileOperations(); // ColorProfiles
    DisplayStoreAdvancedColorOperations& advancedColor();         // GeneratedColorProfiles
    DisplayStoreLabOperations& lab();                             // DisplayLab
    DisplayStorePresetOperations& presets();                      // PresetsAndScenes
    DisplayStoreDeskOperations& desk();                           // DeskArrangement
    DisplayStoreScheduleOperations& schedules();                  // ProfileScheduler
    DisplayStoreSettingsOperations& settings();                   // StoredSettings
    DisplayStoreConfigurationOperations& configuration();         // ConfigurationReplacement
    SafeAutomationFacading& automation();                         // SafeAutomation: what other programs' shortcuts call
    DisplayStoreEmergencyRecoveryOperations& emergencyRecoveryOperations(); // EmergencyRecovery
    DisplayStoreDiagnosticOperations& diagnostics();                        // DiagnosticReports

private:
    // Lifetime: the owners are declared before the collaborators, the state and the bookkeeping,
    // so they are destroyed after them: an owner's destructor must not reach the store at all and
    // may only cancel the tokens and tasks it holds itself. Teardown that needs the collaborators
    // runs in ~DisplayStore's body, while everything is still alive.
    std::unique_ptr<DisplayDirectory> displayDirectory_;
    std::unique_ptr<MonitorControls> monitorControls_;
    std::unique_ptr<CustomInputSources> customInputSources_;
    std::unique_ptr<DisplayBrightness> displayBrightness_;
    std::unique_ptr<GlobalHotKeys> globalHotKeys_;
    std::unique_ptr<MediaKeys> mediaKeys_;
    std::unique_ptr<SoftwareColor> softwareColor_;
    std::unique_ptr<ColorRecovery> colorRecovery_;
    std::unique_ptr<ColorEffectState> colorEffectState_;
    std::unique_ptr<RecentChanges> recentChanges_;
    std::unique_ptr<ColorProfiles> colorProfiles_;
    std::unique_ptr<GeneratedColorProfiles> generatedColorProfiles_;
    std::unique_ptr<DisplayLab> displayLab_;
    std::unique_ptr<PresetsAndScenes> presetsAndScenes_;
    std::unique_ptr<DeskArrangement> deskArrangement_;
    std::unique_ptr<ProfileScheduler> profileScheduler_;
    std::unique_ptr<StoredSettings> storedSettings_;
    std::unique_ptr<ConfigurationReplacement> configurationReplacement_;
    std::unique_ptr<SafeAutomation> safeAutomation_;
    std::unique_ptr<EmergencyRecovery> emergencyRecovery_;
    std::unique_ptr<DiagnosticReports> diagnosticReports_;

    // Store tests seed and read the store's private bookkeeping through it (a fixture sets up
    // in-flight work that no public operation can pause at).
    friend struct DisplayStoreTestAccess;
    // Tests of the DDC facet publish displays without running a refresh.
    friend struct DisplayStoreDDCTestAccess;

    DisplayStoreDependencies dependencies_;
    DisplayStoreState state_;
    // The store's private bookkeeping (the preferences record, the flight recorder, the refresh's
    // generations and tasks), held apart so that the owners including this header never see it.
    std::unique_ptr<DisplayStoreInternals> internalsStorage_;
    DisplayStoreInternals& internals_;
    // Whether the status line shows a refusal (reportRefusal), which routine notices leave alone.
    bool refusalOnStatusLine_ = false;
    // Set by the construction's loads, reported at its end.
    struct StoreResets {
        bool preferencesRecovered = false;
        std::optional<std::string> preferencesMessage;
        bool shouldPersistRecoveredPreferences = false;
        // English, naming the damaged record and where its copy is kept.
        std::optional<std::string> damageNotice;
        bool capabilityCacheReset = false;
        std::optional<std::string> capabilityCacheMessage;
        bool journalReset = false;
        std::optional<std::string> journalMessage;
    } loadResets_;
};

} // namespace ulvo
