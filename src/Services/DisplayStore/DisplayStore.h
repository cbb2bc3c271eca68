#pragma once

#include <cstdint>
#include <filesystem>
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
#include "Models/AdvancedColor/QuillaneAdvancedColorAdjustment.h"
#include "Models/ColorAdjustment.h"
#include "Models/ColorOutput/BrightnessHotKeyFeedback.h"
#include "Models/ColorOutput/ColorAdjustmentSyncSelection.h"
#include "Models/ColorOutput/DisplayDynamicRange.h"
#include "Models/ColorOutput/DisplayProfileModeWorkflowState.h"
#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"
#include "Models/DDC/CapabilityCache/DDCCapabilityEntry.h"
#include "Models/DDC/CustomDDCInputSource.h"
#include "Models/DDC/DDCCapabilityBadge.h"
#include "Models/DDC/DDCControlValue.h"
#include "Models/DDC/DDCVCPCode.h"
#include "Models/DDC/DDCWriteRequest.h"
#include "Models/DDC/DDCWriteRequestKind.h"
#include "Models/DDC/DDCWriteResult.h"
#include "Models/DDC/StoreRules/DDCWriteAdmission.h"
#include "Models/DDCCompatibility/QuillaneDDCCompatibilityMatrix.h"
#include "Models/DeskSetups/DisplaySetupPreset.h"
#include "Models/DeskSetups/DisplaySetupPresetApplyResult.h"
#include "Models/Diagnostics/QuillaneColorPathLabObservation.h"
#include "Models/Diagnostics/QuillaneColorPathLabStatus.h"
#include "Models/Diagnostics/QuillaneColorProfileExperimentTarget.h"
#include "Models/Diagnostics/QuillaneDiagnosticEnvironment.h"
#include "Models/Diagnostics/QuillaneDiagnosticPrivacyMode.h"
#include "Models/Diagnostics/QuillaneDiagnosticReport.h"
#include "Models/Diagnostics/QuillanePrivateDisplayLabReport.h"
#include "Models/DisplayColorProfile.h"
#include "Models/DisplayColorProfileState.h"
#include "Models/DisplayControlError.h"
#include "Models/DisplayID.h"
#include "Models/DisplayIdentity.h"
#include "Models/DisplayIdentityDescriptor.h"
#include "Models/DisplayModeSnapshot.h"
#include "Models/DisplaySnapshot.h"
#include "Models/FlightRecorder/DisplayFlightRecorderEvent.h"
#include "Models/Groups/DisplayGroup.h"
#include "Models/HDR/SDRHDRColorProfileAssignment.h"
#include "Models/Layout/DisplayLayoutDrift.h"
#include "Models/Layout/DisplayLayoutPoint.h"
#include "Models/Layout/DisplayLayoutRestoreResult.h"
#include "Models/MediaKeys/VolumeMediaKeyAction.h"
#include "Models/Presets/DisplayPreset.h"
#include "Models/QuillaneLanguage.h"
#include "Models/RecoveryJournal/QuillaneRecentChangeRecoveryTarget.h"
#include "Models/RecoveryJournal/QuillaneRecoveryJournalEntry.h"
#include "Models/RecoveryJournal/QuillaneRecoveryJournalStatus.h"
#include "Models/RecoveryJournal/QuillaneRecoveryJournalTarget.h"
#include "Models/Scenes/DisplayScene.h"
#include "Models/Scenes/SceneTargets.h"
#include "Models/Schedules/ProfileSchedule.h"
#include "Models/Schedules/ProfileScheduleEvent.h"
#include "Models/SettingsImport/QuillaneSettingsImportDisplayMapping.h"
#include "Models/SettingsImport/QuillaneSettingsImportDraft.h"
#include "Models/SettingsImport/QuillaneSettingsImportMode.h"
#include "Models/Support/QuillaneDisplayStateObservation.h"
#include "Models/Support/QuillaneDisplaySupportSummary.h"
#include "Models/UUID.h"
#include "Services/DDC/Controller/DDCProbeTimeout.h"
#include "Services/DDC/Dump/UlvoVCPDumpResult.h"
#include "Services/DDC/WriteQueue/DDCDisplayUnblockResult.h"
#include "Services/Diagnostics/QuillaneDiagnosticReportInput.h"
#include "Services/DisplayStore/DisplayStoreAdvancedColorOperations.h"
#include "Services/DisplayStore/DisplayStoreBrightnessSyncOperations.h"
#include "Services/DisplayStore/DisplayStoreColorOperations.h"
#include "Services/DisplayStore/DisplayStoreColorProfileOperations.h"
#include "Services/DisplayStore/DisplayStoreConfigurationOperations.h"
#include "Services/DisplayStore/DisplayStoreDependencies.h"
#include "Services/DisplayStore/DisplayStoreDiagnosticOperations.h"
#include "Services/DisplayStore/DisplayStoreDisplayOperations.h"
#include "Services/DisplayStore/DisplayStoreInternals.h"
#include "Services/DisplayStore/DisplayStoreMonitorOperations.h"
#include "Services/DisplayStore/DisplayStoreRecoveryOperations.h"
#include "Services/DisplayStore/DisplayStoreSettingsOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Services/DisplayStore/DisplayStoreStateSource.h"
#include "Services/DisplayStore/DisplaySystemEvent.h"
#include "Services/DisplayStore/RefreshIntent.h"
#include "Services/Displays/DisplayFullRefreshResult.h"
#include "Services/Gamma/GammaControlling.h"
#include "Services/MediaKeys/BrightnessMediaKeyAdmissionRouter.h"
#include "Services/MediaKeys/VolumeMediaKeyAdmissionRouter.h"
#include "Services/ProfileExperiment/QuillaneColorProfileExperimentResults.h"

namespace ulvo {

class ColorRecovery;
class CustomInputSources;
class DDCConnectionAwareWriting;
class DeskArrangement;
class DisplayLab;
class DisplayStoreDeskOperations;
class DisplayStoreInputSourceOperations;
class DisplayStoreLabOperations;
class DisplayStorePresetOperations;
class DisplayStoreScheduleOperations;
class DisplayStoreShortcutOperations;
class GlobalHotKeys;
class MonitorControls;
class PresetsAndScenes;
class ProfileScheduler;
class QuillaneSafeAutomationFacading;
class RecentChanges;
class SafeAutomation;

// Which feature asked for a native brightness write; passed along, it does not change the write.
enum class BrightnessWriteOrigin {
    slider,
    mediaKey,
    hotKey,
    brightnessSync,
    emergencyRecovery,
};

// The outcome of a native brightness write: the value written, or why it failed.
struct HardwareBrightnessOutcome {
    std::optional<double> writtenValue;
    std::optional<DisplayControlError> error;
};

// The application's one store: it owns the state every window shows and performs every change a
// user asks for. Main thread only: every operation runs there, and work that can block runs on
// collaborators' threads and comes back through the main queue, where results that a newer
// request, a reconnection or a system event has overtaken are dropped. Operations never throw:
// failures become the status message. Views read `state()`; they never assign to it.
//
// Owned through a shared_ptr (make()), so that handlers given to collaborators and delayed tasks
// can hold it weakly and do nothing once it is gone.
//
// Several concerns are owners of their own (ProfileScheduler, MonitorControls, CustomInputSources,
// ColorRecovery, RecentChanges, DisplayLab, DeskArrangement, GlobalHotKeys, SafeAutomation): each
// holds its own bookkeeping and operations, shares this store's published state and collaborators,
// and is reached through its accessor here. The store builds them and runs the one refresh and
// reconciliation pipeline.
//
// Reading this header: one section per file of the store, grouped by concern (construction,
// queries and refresh, monitor control, keys, colour, profiles, the display lab, saved records,
// settings, automation, recovery, diagnostics). Each section names the file or owner that defines
// it and lists its public operations first and its private steps after them.
//
// Views reach the store through its facets: DisplayStoreStateSource for what they show and one
// small interface per group of operations they call together (DisplayStore*Operations.h), which
// the store or one of its owners implements; the declarations marked `override` here are the
// store's own, and DisplayStoreFacets hands every facet to the interface. The store itself calls
// its members directly: the class is final, so a call inside the store never goes through a
// facet's virtual table.
class DisplayStore final : public std::enable_shared_from_this<DisplayStore>,
                           public DisplayStoreStateSource,
                           public DisplayStoreDisplayOperations,
                           public DisplayStoreColorOperations,
                           public DisplayStoreRecoveryOperations,
                           public DisplayStoreMonitorOperations,
                           public DisplayStoreBrightnessSyncOperations,
                           public DisplayStoreColorProfileOperations,
                           public DisplayStoreAdvancedColorOperations,
                           public DisplayStoreSettingsOperations,
                           public DisplayStoreConfigurationOperations,
                           public DisplayStoreDiagnosticOperations {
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

    const DisplayStoreState& state() const override { return state_; }

    // `preferences` with every field the store holds replaced by the store's current value;
    // `schemaVersion` and `lastSelectedDisplayIdentity` stay.
    QuillanePreferences currentPreferenceStateSnapshot(const QuillanePreferences& startingFrom) const;
    // Merges the store's changes since the last load or save into the latest stored record,
    // under the preferences lock. A failure becomes the status message; nothing is lost: the
    // next save carries the change. True when the record was stored.
    bool savePreferences();
    // The selection rule: refreshes the media-key admission snapshot, and saves the identity of
    // a newly selected display.
    void setSelectedDisplayID(std::optional<DisplayID> displayID) override;
    // Assigns the status line; a different text forgets the previous text's privacy tokens.
    void assignStatusMessage(std::string text) override;
    // The user has read the notice about damaged stored settings: it is no longer published. The
    // kept copy and the status line are left as they are.
    void dismissStoredSettingsDamageNotice() override;
    // Another process of this user (a command the command line handed to this one) has changed
    // the stored settings and the journal: reads both again, so that what the windows show and
    // what a later change or auto-apply writes start from the stored values. A change of this
    // store whose save failed stays on top. An unreadable record is left alone (nothing to adopt).
    void adoptSavedStateChangedElsewhere();
    // The Korean text in the interface language.
    void reportStatus(std::string_view korean);
    // The outcome of an operation that saved the preferences: when the save failed, the text is
    // followed by the save failure, so that a change kept only in memory is never reported as
    // saved (the next successful save carries it).
    void reportStatus(std::string_view korean, bool preferencesSaved);
    // `text` (already in the interface language), followed by the save failure when not saved.
    void reportSettingStatus(std::string text, bool preferencesSaved);
    // A status text that contains identifying strings of these colour profiles.
    void setStatusMessage(std::string text, const std::vector<DisplayColorProfile>& privacyProfiles);
    // 0...1 as a whole percentage, halves away from zero ("37%"); not a number gives "0%".
    static std::string percentText(double value);
    QuillaneLanguage language() const override { return state_.language.value(); }
    Date now() const override;
    const DisplayFlightRecorder& flightRecorder() const { return internals_.displayFlightRecorder; }

private:
    explicit DisplayStore(DisplayStoreDependencies dependencies);
    void buildOwnCollaborators();
    void loadAndPublishSavedState();
    void installCollaboratorHandlers();
    void runConstructionSteps();
    void publishPreferenceBackedProperties(const QuillanePreferences& preferences);
    void adoptSavedRecord(const QuillanePreferences& saved);

public:
    // ---- Main-thread plumbing ----
    // Defined in DisplayStore.cpp (the templates here)

    // Runs `handler` on the main queue with the result, if the store still exists then.
    template <typename T>
    void completeOnMain(const PendingResult<T>& pending, std::function<void(DisplayStore&, const T&)> handler) {
        // The queue is held weakly: it outlives the store, so once it is gone there is nowhere
        // to finish; held strongly, a pending result that the queue itself keeps (a time-out's
        // task) would keep the queue and the result alive through each other.
        std::weak_ptr<MainQueue> weakQueue = dependencies_.mainQueue;
        std::weak_ptr<DisplayStore> weak = weak_from_this();
        pending.onResolved([weakQueue, weak, handler = std::move(handler)](const T& value) {
            const auto queue = weakQueue.lock();
            if (!queue) return;
            queue->post([weak, handler, value] {
                if (const auto store = weak.lock()) {
                    handler(*store, value);
                }
            });
        });
    }
    // A task that runs `work` on the store if it still exists.
    std::function<void()> weakly(std::function<void(DisplayStore&)> work);
    // Runs `work` on the store after `seconds` on the main queue, if the store still exists.
    ScheduledTask postAfter(double seconds, std::function<void(DisplayStore&)> work);
    // Appends a flight-recorder event while recording is on.
    void recordFlightEvent(const DisplayFlightRecorderEvent& event);
    static UUID makeRequestID() { return UUID::random(); }

    // What the store's owners (the concerns that hold their own bookkeeping, such as
    // ProfileScheduler) share with it: the one published state, which they assign as the store
    // does, and the collaborators. Views never reach these: they read `state()` through the
    // facets and never include this header.
    DisplayStoreState& publishedState() { return state_; }
    const DisplayStoreDependencies& dependencies() const { return dependencies_; }
    // The bookkeeping the store and several owners still share (such as the preferences record,
    // the effect modes and undo values, the auto-apply memory, and the applied colour signatures
    // that the lab's transfer-table check also records).
    DisplayStoreInternals& internals() { return internals_; }
    template <typename T>
    static void publishIfChanged(Published<T>& property, T value) {
        if (!(property.value() == value)) {
            property = std::move(value);
        }
    }

public:
    // ---- Queries ----
    // Defined in DisplayStoreQueries.cpp

    // The selected display, else the first one.
    std::optional<DisplaySnapshot> selectedDisplay() const override;
    // A copy of the visible display with the number, or nothing with the not-found text as the
    // status message: the first step of every operation a user starts on one display.
    std::optional<DisplaySnapshot> visibleDisplayOrReportNotFound(DisplayID displayID);
    std::optional<DisplayIdentity> identity(DisplayID displayID) const;
    // The label of a display as the interface shows it (alias or name); empty for an unknown number.
    std::string displayLabel(DisplayID displayID) const override;
    std::string displayLabel(const DisplaySnapshot& display) const override;
    // Rebuilt only when the displays or the aliases changed.
    std::vector<DisplayIdentityDescriptor> identityDescriptors() const;
    std::optional<DisplayIdentityDescriptor> identityDescriptor(DisplayID displayID) const override;
    // The effect-recovery identity of a display among the visible displays (its colour-adjustment
    // storage key as raw value).
    DisplayIdentity recoveryIdentity(const DisplaySnapshot& display) const;
    std::optional<DisplayIdentity> recoveryIdentity(DisplayID displayID) const;
    std::optional<QuillaneEffectRecoverySnapshot> recoverySnapshot(DisplayID displayID) const override;
    std::optional<DisplayColorProfileState> colorProfileState(DisplayID displayID) const override;
    std::optional<QuillaneDisplayStateObservation> displayStateObservation(DisplayID displayID) const override;
    std::optional<DisplayProfileModeWorkflowState> profileModeWorkflowState(DisplayID displayID) const override;
    std::optional<QuillaneDisplaySupportSummary> supportSummary(DisplayID displayID) const override;
    const DisplaySnapshot* displaySnapshot(DisplayID displayID) const;

private:
    // The display's name, with the platform's fallback names in Korean in Korean mode.
    std::string localizedDisplayName(const DisplaySnapshot& display) const;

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
                                     const std::map<DisplayID, std::string>& screenNamesByDisplayID);
    void installSystemDisplayEventObserversIfNeeded();
    void installApplicationActivationObserver();
    // A screen-profile notice: every visible display's profile state may be stale.
    void markExternalDisplayProfileChange();
    // What a screen-profile notice does: marks every visible display, then reads their profiles
    // again, so that the profile list follows the profiles as closely as the notice does (each
    // mark goes as its display's new state comes in). Defined in DisplayStoreColorProfiles.cpp.
    void followDisplayProfileChange();
    void invalidateKnownDisplayHardwareStateForSystemEvent();
    void readDisplayColorSpaceName(DisplayID displayID);

private:
    // What a refresh phase asks of the colour-profile states.
    struct ColorProfileRefreshUpdate {
        enum class Kind { synchronize, adopt, pruneOnly };
        Kind kind = Kind::pruneOnly;
        RefreshIntent intent = RefreshIntent::passiveViewAppearance;
        std::map<DisplayID, DisplayColorProfileState> states;

        static ColorProfileRefreshUpdate synchronize(RefreshIntent intent) { return {Kind::synchronize, intent, {}}; }
        static ColorProfileRefreshUpdate adopt(std::map<DisplayID, DisplayColorProfileState> states) {
            return {Kind::adopt, RefreshIntent::passiveViewAppearance, std::move(states)};
        }
        static ColorProfileRefreshUpdate pruneOnly() { return {}; }
    };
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

    void restoreSelectionAfterDisplayRefresh();
    void syncRecoverySnapshotsForVisibleDisplays();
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
    // ---- Monitor controls ----
    // DDC/CI evidence, probes, VCP dumps, writes and busy state (MonitorControls.h); the monitor
    // facet's operations of theirs forward to it (defined with the owner).
    MonitorControls& monitorControls() { return *monitorControls_; }
    bool isDDCBusy(DisplayID displayID) const override;
    bool isDDCProbeActivityBusy(DisplayID displayID) const override;
    DDCCapabilityBadge resolveDDCCapabilityBadge(DisplayID displayID, bool isBusy) const override;
    std::optional<DDCSnapshot> monitorControlEvidence(DisplayID displayID) const override;
    void probeDDC(DisplayID displayID) override;
    bool startSelectedDDCVCPDump(UlvoVCPDumpPrivacyMode privacyMode) override;
    void cancelDDCVCPDump(DisplayID displayID) override;
    bool setDDCControl(DDCVCPCode code, double normalizedValue, DisplayID displayID) override;
    bool setDDCControl(DDCVCPCode code, std::uint16_t rawValue, DisplayID displayID, DDCWriteRequestKind kind) override;

private:
    std::unique_ptr<MonitorControls> monitorControls_;

public:
    // ---- Custom input sources ----
    // The user's names for monitors' input values (CustomInputSources.h), and the same as the
    // facet the display page calls (defined where the owner's type is known).
    CustomInputSources& customInputSources() { return *customInputSources_; }
    DisplayStoreInputSourceOperations& inputSources();

private:
    std::unique_ptr<CustomInputSources> customInputSources_;

public:
    // ---- Display modes ----
    // Defined in DisplayStoreDisplayModes.cpp

    void setMode(const DisplayModeSnapshot& mode, DisplayID displayID) override;

private:
    void recordMode(DisplayFlightRecorderOutcome outcome, std::int64_t count, Date startedAt);

public:
    // ---- Native brightness and software dimming ----
    // Defined in DisplayStoreBrightness.cpp

    // The native brightness sliders' entry: the value is limited to 0.05...1; the newest slider
    // request of a display wins (an overtaken one still shows its written value in the display
    // list, but only the newest clears a failure, posts the message, refreshes and starts a sync).
    void setHardwareBrightness(double value, DisplayID displayID) override;
    // The one native brightness write of every feature: runs on the display's own lane and calls
    // `completion` on the main thread with the outcome, unless the store is gone by then. The
    // caller limits the value; no latest-request bookkeeping happens here.
    void requestHardwareBrightness(double value, DisplayID displayID, BrightnessWriteOrigin origin,
                                   std::function<void(const HardwareBrightnessOutcome&)> completion);
    // Emergency recovery's native write: half brightness; a failure names the display in the
    // status line.
    void requestRecoveryHardwareBrightness(DisplayID displayID);
    void replaceDisplayHardwareBrightness(DisplayID displayID, double brightness);
    // True when a failed DDC brightness write was made up for by software dimming.
    bool applySoftwareDimmingFallbackIfEnabled(const DDCWriteResult& result);
    void restoreSoftwareDimmingFallbackIfNeeded(DisplayID displayID);
    void restoreAllSoftwareDimmingFallbacks();

    // ---- Brightness sync ----
    // Defined in DisplayStoreSync.cpp

    // The displays to follow a source display, or nothing when the sync must not run (the reason
    // is then the status message).
    std::optional<std::vector<DisplaySnapshot>> brightnessSyncTargetDisplays(DisplayID sourceDisplayID);
    // Carries a source's brightness to the targets with their calibration offsets: monitors
    // through DDC writes of kind brightnessSync, displays with platform brightness through
    // native requests. Never starts another sync.
    void applySynchronizedBrightness(DisplayID sourceDisplayID, double normalizedValue,
                                     const std::vector<DisplaySnapshot>& targets);
    double brightnessSyncCalibrationOffset(DisplayID displayID) const override;
    // The brightness maximum to scale a monitor's sync value with, or nothing when the monitor
    // must be skipped (busy, not confirmed, no known maximum).
    std::optional<std::uint16_t> eligibleDDCBrightnessMaximum(const DisplaySnapshot& display) const;

    // ---- Brightness-sync scope and calibration ----
    // Defined in DisplayStoreBrightnessSyncSettings.cpp

    // A group id (trimmed) selects that custom group's members; nothing or blanks select all
    // displays. An unknown id changes nothing.
    void setBrightnessSyncGroupID(const std::optional<std::string>& groupID) override;
    // Why no calibration offset can be stored for the display, or nothing when one can.
    std::optional<std::string> brightnessSyncCalibrationUnavailableReason(DisplayID displayID) const override;
    // Stores the offset limited to -0.3...0.3 (a negligible one removes the entry). False, with
    // the reason as the status, when the display cannot have one or the value is not a number.
    bool setBrightnessSyncCalibrationOffset(double offset, DisplayID displayID) override;

private:
    std::string brightnessSyncCalibrationDisplayLabel(DisplayID displayID,
                                                      const DisplayIdentityDescriptor& descriptor) const;

public:
    // ---- Hot keys ----
    // The global hot keys, their settings and the retry on activation (GlobalHotKeys.h), and the
    // same as the keyboard settings' facet (defined where the owner's type is known).
    GlobalHotKeys& globalHotKeys() { return *globalHotKeys_; }
    DisplayStoreShortcutOperations& shortcuts();

private:
    std::unique_ptr<GlobalHotKeys> globalHotKeys_;

public:
    // ---- Media keys ----
    // Defined in DisplayStoreMediaKeys.cpp

    // Construction: the routers' delivery handlers and the interceptor's key handlers.
    void installMediaKeyHandlers();
    // Teardown: cancels the drain and feedback tasks.
    void cancelMediaKeyTasks();
    void reconcileMediaKeyInterception(bool updateStatus);
    void updateMediaKeyAdmissionSnapshot();
    // Drops the pending and deferred key adjustments whose display key no longer matches the
    // display now under their number.
    void pruneMediaKeyAdjustmentsForCurrentDisplayKeys();
    // Drops every pending key adjustment of one display and cancels its tasks.
    void discardMediaKeyAdjustments(DisplayID displayID);
    // The two settings switches: publish, save, and switch interception with its status line.
    void setMediaKeyBrightnessEnabled(bool enabled);
    void setMediaKeyVolumeEnabled(bool enabled);
    // Drops every queued, pending and parked key adjustment of both kinds and their tasks,
    // silently (interception switched, settings reset or replaced).
    void cancelPendingMediaKeyAdjustments();
    // The numbers whose drain or pending adjustment no longer matches the display under them
    // (gone, or another key): what a refresh drops.
    std::set<DisplayID> displayIDsWithStaleMediaKeyAdjustments() const;
    // Helpers of the key operations.
    const DisplaySnapshot* mediaKeyDisplay(DisplayID displayID) const;
    std::optional<DDCCapabilityCacheKey> currentMediaKeyDisplayKey(DisplayID displayID) const;
    bool hasMediaKeyProbeEvidence(const DisplaySnapshot& display) const;
    std::optional<DDCCapabilityEntry> mediaKeyCapabilityEntry(const DisplaySnapshot& display) const;

    // ---- Brightness keys ----
    // Defined in DisplayStoreMediaKeyBrightness.cpp

    void scheduleMediaKeyDrain(DisplayID displayID);
    void drainDeferredMediaKeyDDCAdjustment(DisplayID displayID, const UUID& probeRequestID);
    // Emergency recovery, before it writes anything: drops every brightness-key adjustment and
    // says so in one notice.
    void cancelDeferredMediaKeyDDCAdjustmentsForEmergencyRecovery();
    // The DDC value a key may build on: none while the monitor is busy with a probe, a lease or a
    // dump, without evidence of this run for the code, or without a usable maximum; the value of
    // a write in flight when there is one.
    std::optional<DDCControlValue> eligibleMediaKeyDDCValue(DDCVCPCode code, const DisplaySnapshot& display) const;
    // A delivered batch, one command at a time.
    void handleBrightnessMediaKeyCommand(const BrightnessMediaKeyCommand& command);
    // The drain task's work, 32 ms after the first press of a burst.
    void drainPendingMediaKeyAdjustment(DisplayID displayID);
    void applyPendingMediaKeyNativeBrightness(const PendingMediaKeyNativeAdjustment& adjustment, DisplayID displayID);
    // True when the presses were parked behind a probe of the monitor.
    bool deferMediaKeyDDCAdjustment(const BrightnessDirectionAccumulator& accumulator, const DisplaySnapshot& display,
                                    const std::string& displayName, CursorDisplayTargetReason targetReason);
    // True when a brightness write was accepted.
    bool submitMediaKeyDDCAdjustment(const BrightnessDirectionAccumulator& accumulator, const DDCControlValue& value,
                                     const DisplaySnapshot& display, const std::string& displayName,
                                     CursorDisplayTargetReason targetReason);
    // A skipped brightness key: the detail, or the generic refusal without one.
    void publishRejectedMediaKeyAdjustment(const std::string& displayName, CursorDisplayTargetReason targetReason,
                                           DisplayID displayID, std::optional<std::string> detail);
    // Publishes `feedback` (with a new id) one main-queue turn later, unless by then its switch is
    // off, interception is not ready or the display under its number has another key.
    ScheduledTask scheduleBrightnessHotKeyFeedback(BrightnessHotKeyFeedback feedback, DDCCapabilityCacheKey displayKey);
    // Helpers of the operations above.
    bool mediaKeyWorkStillApplies(DisplayID displayID, const DDCCapabilityCacheKey& displayKey, bool volumeKeys) const;
    void publishMediaKeyFeedback(BrightnessHotKeyFeedback feedback);
    void replaceMediaKeyFeedbackTask(DisplayID displayID, BrightnessHotKeyFeedback feedback,
                                     DDCCapabilityCacheKey displayKey);
    void completeMediaKeyNativeBrightness(const PendingMediaKeyNativeAdjustment& adjustment, DisplayID displayID,
                                          double target, const HardwareBrightnessOutcome& outcome);

    // ---- Sound keys ----
    // Defined in DisplayStoreVolume.cpp

    // The sound keys a display's monitor has proven in this run that it answers.
    std::set<VolumeMediaKeyAction> eligibleVolumeMediaKeyActions(const DisplaySnapshot& display) const;
    void handleVolumeMediaKeyCommand(const VolumeMediaKeyCommand& command);

    // ---- Software colour ----
    // Defined in DisplayStoreColor.cpp

    // The key a display's software colour is saved under among the visible displays now
    // (DisplayAdjustmentKeying); computed afresh on every call. The number variant gives nothing
    // when no visible display has the number.
    std::string colorAdjustmentStorageKey(const DisplaySnapshot& display) const;
    std::optional<std::string> colorAdjustmentStorageKey(DisplayID displayID) const;
    // The saved adjustment of a visible display, else the neutral one; whatever the software
    // colour switch says.
    ColorAdjustment colorAdjustment(DisplayID displayID) const override;
    // The interface's commit of one change: records the undo value, edits the saved value (or the
    // neutral one), keeps software brightness within 0.1...1.5, saves, writes the tables and, when
    // they were written, offers the recent-change prompt. The outcome is the status message.
    void updateColorAdjustment(DisplayID displayID, const std::function<void(ColorAdjustment&)>& mutate) override;
    // A drag's unsaved preview: the edited value (neutral while software colour is off) goes to
    // the screen only.
    void previewColorAdjustment(DisplayID displayID, const std::function<void(ColorAdjustment&)>& mutate);
    // Makes the display's current saved value its one undo value and its effect mode active.
    // Neither saves nor writes.
    void recordUndoAndActivate(const DisplaySnapshot& display);
    // Writes `adjustment` (neutral while software colour is off) as transfer tables; with an
    // identity, remembers the signature written for the display instance. Sets the status
    // message either way; true when the tables were written.
    bool applyColorAdjustment(const ColorAdjustment& adjustment, DisplayID displayID,
                              const std::optional<DisplayIdentity>& identity);
    // Writes `adjustment` as it is and changes nothing else but the status message on a failure.
    bool applyTemporaryColorAdjustment(const ColorAdjustment& adjustment, DisplayID displayID) override;
    // Deletes the display's saved software colour (it becomes the undo value) and writes neutral
    // output; the recent-change prompt is offered only when the neutral write succeeded.
    void clearSavedAdjustment(DisplayID displayID) override;

private:
    // applyColorAdjustment for a caller that has just saved: when the save failed, the status
    // message keeps the save failure after the outcome of the write.
    bool writeColorAdjustment(const ColorAdjustment& adjustment, DisplayID displayID,
                              const std::optional<DisplayIdentity>& identity, bool preferencesSaved);

public:
    // ---- Undo, compare and suspend ----
    // Suspend, compare and undo of software colour, and the comparisons in progress
    // (ColorRecovery.h).
    ColorRecovery& colorRecovery() { return *colorRecovery_; }
    // The recovery facet's operations of this concern, handed to the owner: the facet mixes them
    // with other concerns' operations (defined in ColorRecovery.cpp).
    void suspendQuillaneEffect(DisplayID displayID) override;
    void resumeQuillaneEffect(DisplayID displayID) override;
    void enterStockComparison(DisplayID displayID) override;
    void exitStockComparison(DisplayID displayID) override;
    std::optional<QuillaneTemporaryNeutralComparisonToken> beginTemporaryNeutralComparison(
        DisplayID displayID) override;
    void endTemporaryNeutralComparison(const std::optional<QuillaneTemporaryNeutralComparisonToken>& token) override;
    bool cancelAllTemporaryNeutralComparisons() override;
    void undoLastSoftwareAdjustment(DisplayID displayID) override;
    bool undoRecentChangeRecoveryPrompt(const UUID& id) override;

private:
    std::unique_ptr<ColorRecovery> colorRecovery_;

public:
    // ---- Recovery journal and recent-change prompt ----
    // The recovery journal, the recent-change prompt and the mode switch or arrangement it offers
    // to undo (RecentChanges.h).
    RecentChanges& recentChanges() { return *recentChanges_; }
    // The recovery facet's removal of the prompt, handed to the owner (defined in
    // RecentChanges.cpp).
    void clearRecentChangeRecoveryPrompt(const std::optional<UUID>& id) override;

private:
    std::unique_ptr<RecentChanges> recentChanges_;

public:
    // ---- Output after a refresh ----
    // Defined in DisplayStoreOutput.cpp
    //
    // These bring the screens back in line with the saved state; they record no undo, save
    // nothing, journal nothing and offer no recent-change prompt.

    // What writing neutral output did: the number of displays written and, per display whose
    // write failed, "<label>: <error>" in the interface language.
    struct DisabledSoftwareCorrectionResult {
        int appliedCount = 0;
        std::vector<std::string> failures;

        bool operator==(const DisabledSoftwareCorrectionResult&) const = default;
    };
    // Writes every visible display's saved adjustment (neutral while software colour is off),
    // skipping displays that are suspended or compared with their stock colours, displays with
    // nothing saved, and, for the start-up and view-appearance reasons, displays whose last
    // write was already this value. A value saved under an identity that look-alike displays
    // now share is not applied to them; they are counted in the status text. The outcome is the
    // status message when there is something to report.
    void applySavedAdjustmentsIfNeeded(RefreshIntent reason);
    // Writes neutral tables to every visible display, whatever its effect mode or last write.
    // Sets no status text: the caller chooses it from the result.
    DisabledSoftwareCorrectionResult applyNeutralColorOutputForDisabledCorrection();
    // For each visible display under whose number another monitor appeared (`changed`, from
    // DisplayMonitorHistory) while the one before may still show this run's tables: unless this
    // run has written the new monitor's tables since it came, writes neutral ones, so that a
    // monitor never shows the colour another monitor was given. Failures are the status text, and
    // stay pending for the next refresh.
    void clearTablesLeftForAnotherMonitor(const std::map<DisplayID, bool>& changed);
    // While adaptive brightness is on: a new reading of the built-in display (past the policy's
    // deadband and interval) is carried to every external display through the brightness sync.
    void applyAdaptiveBrightnessFromBuiltInDisplay();

    // ---- Colour profiles ----
    // Defined in DisplayStoreColorProfiles.cpp
    //
    // Every profile change (here, in the SDR/HDR switch and in the generated profiles below) is
    // verified by reading the display's state back; the status message then says whether it was
    // applied, applied but not confirmed (another profile, or none, is current; nothing is rolled
    // back) or applied but not read back. Texts that name a profile carry its identifying strings
    // as privacy tokens.

    // Reads the display's profiles into `colorProfileStates` (a failed read records an unavailable
    // state with the error text), clears its external-change mark, updates its colour-space name
    // and records a `sync` flight event. True when the manager returned a state. The number
    // variant reads a visible display; false for any other number.
    bool syncColorProfileState(const DisplaySnapshot& display);
    // Records a state read for its display and clears the display's external-change mark.
    void adoptColorProfileState(DisplayColorProfileState state);
    bool syncColorProfileState(DisplayID displayID);
    // Reads the display's profiles again on request; a display that is gone loses its state.
    void refreshColorProfile(DisplayID displayID) override;
    // Makes a profile of the display's recorded state its default. The id is trimmed and compared
    // exactly; a blank id does nothing at all.
    void setColorProfile(const std::string& profileID, DisplayID displayID) override;
    // Clears the display's custom default so that its factory profile applies again.
    void restoreFactoryColorProfile(DisplayID displayID) override;
    // Drops every software transfer table (saved values are kept) and forgets the applied
    // signatures, so that the next auto-apply writes every saved adjustment again.
    void restoreColorSyncSettings() override;
    // Both present and naming the same file once dot segments are resolved.
    static bool colorProfileURLsMatch(const std::optional<std::filesystem::path>& a,
                                      const std::optional<std::filesystem::path>& b);

private:
    // Appends a `colorProfile` flight event timed from `startedAt` on the flight-recorder clock.
    void recordColorProfileEvent(DisplayFlightRecorderProfilePhase phase, DisplayFlightRecorderOutcome outcome,
                                 Date startedAt);
    // Reads every visible display's profiles again.
    void syncColorProfileStatesOfVisibleDisplays();

public:
    // ---- SDR/HDR profile assignments ----
    // Defined in DisplayStoreSDRHDR.cpp

    // The assignment of the display's identity; none for an unknown number.
    std::optional<SDRHDRColorProfileAssignment> sdrHDRColorProfileAssignment(DisplayID displayID) const override;
    // Chooses (or, with an absent or blank id, clears) the profile of one dynamic range. Clearing a
    // slot or giving both ranges one profile turns switching off. Refused for look-alike displays.
    void setSDRHDRColorProfile(const std::optional<std::string>& profileID, DisplayDynamicRange dynamicRange,
                               DisplayID displayID) override;
    // Turning on needs two different profiles that the display's recorded state lists, and runs
    // the switch at once; turning off changes no profile. Refused for look-alike displays.
    void setSDRHDRAutoSwitchEnabled(bool enabled, DisplayID displayID) override;
    // For every visible display with switching on, makes the profile assigned to the dynamic range
    // it shows now its default, unless that profile is already current. Reads nothing when no
    // assignment has switching on.
    void applySDRHDRAutoProfileSwitches();

private:
    // The display's identity descriptor when SDR/HDR assignments may be kept for it.
    std::optional<DisplayIdentityDescriptor> sdrHDRAssignmentDescriptor(DisplayID displayID) const;
    void upsertSDRHDRColorProfileAssignment(const SDRHDRColorProfileAssignment& assignment);

public:
    // ---- Advanced colour and generated profiles ----
    // Defined in DisplayStoreGeneratedProfiles.cpp (what a generated file's disposition and owner
    // are: DisplayStoreAdvancedColorOperations.h)

    struct GeneratedColorProfileCleanupOutcome {
        std::int64_t deletedCount = 0;
        std::int64_t keptCount = 0;
        std::int64_t failedCount = 0;
        bool operator==(const GeneratedColorProfileCleanupOutcome&) const = default;
    };

    // The display's advanced values, neutral when none are saved or the number is unknown.
    QuillaneAdvancedColorAdjustment advancedColorAdjustment(DisplayID displayID) const override;
    // Changes, clamps and saves the display's advanced values (a neutral result removes them).
    // Nothing reaches the screen until a profile is generated.
    void updateAdvancedColorAdjustment(DisplayID displayID,
                                       const std::function<void(QuillaneAdvancedColorAdjustment&)>& mutate) override;
    void resetAdvancedColorAdjustment(DisplayID displayID) override;
    // Writes a profile file for the display's advanced values, makes it the display's default and
    // verifies it; the file list is refreshed afterwards whatever happened.
    void applyGeneratedAdvancedColorProfile(DisplayID displayID) override;
    // Publishes the generated files, only when the list changed.
    void refreshGeneratedColorProfileFiles() override;
    // Decided from the recorded profile states only.
    GeneratedColorProfileFileDisposition generatedColorProfileFileDisposition(
        const QuillaneGeneratedColorProfileFile& file) const override;
    GeneratedColorProfileFileOwner generatedColorProfileFileOwner(
        const QuillaneGeneratedColorProfileFile& file) const override;
    // Deletes one generated file after reading every display's profiles again. Refused while a
    // connected display lists it, or while it is the default profile of a display that is not
    // connected now (deleting it would leave that monitor's default pointing at nothing).
    void deleteGeneratedColorProfileFile(const QuillaneGeneratedColorProfileFile& file) override;
    // Deletes every removable generated file and reports the counts.
    void deleteUnusedGeneratedColorProfileFiles() override;

private:
    // The first visible display a generated file was made for.
    const DisplaySnapshot* generatedColorProfileFileDisplay(const QuillaneGeneratedColorProfileFile& file) const;
    // Removes every removable generated file (after reading every display's profiles again) and
    // counts what was deleted, kept and failed; the published list is not refreshed.
    GeneratedColorProfileCleanupOutcome removeUnusedGeneratedColorProfileFiles();
    static std::string generatedColorProfileCleanupMessage(const GeneratedColorProfileCleanupOutcome& outcome);

public:
    // ---- Display lab ----
    // The lab's request bookkeeping and connection generation, its transfer-table check, ColorSync
    // experiment and mode actions (DisplayLab.h), and the same as the facet the display window calls
    // (defined where the owner's type is known).
    DisplayLab& displayLab() { return *displayLab_; }
    DisplayStoreLabOperations& lab();

private:
    std::unique_ptr<DisplayLab> displayLab_;

public:
    // ---- Presets and scenes ----
    // Presets and work modes put on screen, and the user's own ones saved, renamed and deleted
    // (PresetsAndScenes.h), and the same as the facet the main window and the panel call (defined
    // where the owner's type is known).
    PresetsAndScenes& presetsAndScenes() { return *presetsAndScenes_; }
    DisplayStorePresetOperations& presets();

private:
    std::unique_ptr<PresetsAndScenes> presetsAndScenes_;

public:
    // ---- Desk: groups, setups and the protected layout ----
    // Display groups, saved desk setups and the protected layout (DeskArrangement.h), and the same
    // as the facet the main and settings windows call (defined where the owner's type is known).
    DeskArrangement& deskArrangement() { return *deskArrangement_; }
    DisplayStoreDeskOperations& desk();

private:
    std::unique_ptr<DeskArrangement> deskArrangement_;

public:
    // ---- Schedules ----
    // The profile schedules and their clock check (ProfileScheduler.h), and the same as the facet
    // the settings window calls (defined where the owner's type is known).
    ProfileScheduler& profileScheduler() { return *profileScheduler_; }
    DisplayStoreScheduleOperations& schedules();

private:
    std::unique_ptr<ProfileScheduler> profileScheduler_;

public:
    // ---- Settings ----
    // Defined in DisplayStoreSettings.cpp
    //
    // The settings switches and choices: each publishes the value, keeps the preferences record
    // in step, saves it and reports the change (with the save failure when the save failed, so
    // that a change kept only in memory is never shown as saved). Setting the same value again
    // saves and reports again.

    // A switch of the preferences' switch table, named by its field (the settings facet's
    // setPreferenceSwitch<member> checks the row when it compiles): publishes the value, does
    // what the switch does besides, saves and reports the row's status text. A member without
    // a row changes nothing.
    void setPreferenceSwitchValue(bool QuillanePreferences::*setting, bool enabled) override;
    // Off: ends every hold-to-compare and writes neutral output (the saved values stay); on:
    // shows the saved values again. The same value again only says so.
    void setSoftwareColorCorrectionEnabled(bool enabled) override;
    void setTextSize(QuillaneTextSize textSize) override;
    void setAppearance(QuillaneAppearance appearance) override;
    void setThemeVariant(QuillaneThemeVariant themeVariant) override;
    // The message is in the new language.
    void setLanguage(QuillaneLanguage language) override;
    // Asks the login-item service; a change the system completes later is followed with two
    // status reads (0.5 s and 2.5 s after), which a new request cancels.
    void setLaunchAtLoginEnabled(bool enabled) override;
    // The settings window's read after its first render: keeps following a pending change.
    void refreshLaunchAtLoginStatus() override;

private:
    // What turning a switch does besides publishing and saving it, before and after the save.
    void applyPreferenceSwitchEffectBeforeSave(bool QuillanePreferences::*setting, bool enabled);
    void applyPreferenceSwitchEffectAfterSave(bool QuillanePreferences::*setting, bool enabled);
    void refreshLaunchAtLoginStatus(std::optional<bool> preservingPendingIntent);
    void scheduleLaunchAtLoginStatusRefresh(bool requestedEnabled);
    void publishLaunchAtLoginStatus(const QuillaneLaunchAtLoginStatus& status);

public:
    // ---- Reset, import and export ----
    // Defined in DisplayStoreResetAndImport.cpp
    //
    // Reset and import both replace the whole configuration. They first end every hold-to-compare
    // comparison and change nothing at all when one cannot be ended (the failed write's text stays
    // the status). Afterwards no effect mode, undo value, comparison or recent-change prompt
    // remains, the auto-apply memory and pending key adjustments are gone, hot keys and key
    // interception are registered afresh and the record is saved. Main thread.

    // The whole configuration as the store holds it now (a change whose save failed included):
    // what a settings export writes.
    QuillanePreferences currentPreferences() const override;
    // Every setting back to its default except the interface language; the selection is
    // cleared, every display shows its ColorSync calibration again, and generated profile files
    // that no connected display uses are deleted. Display modes, arrangement, profile
    // assignments and monitor settings do not change.
    void resetAllSettings() override;
    // Stores an imported record: normalised, its per-display values moved to the chosen
    // connected displays (fullWithDisplayMapping) or this machine's kept (globalOnly), and what
    // belongs to this machine (advanced colour, layout, automation and key switches, URL
    // automation) kept. Nothing is written to the displays: imported colour shows at the next
    // explicit refresh. A mapping that targets one display twice, or a display whose identity
    // look-alikes share, is refused with its reason and nothing changes. True when the imported
    // record took the configuration's place; false when it was refused (the status says why).
    bool confirmSettingsImport(const QuillaneSettingsImportDraft& draft, QuillaneSettingsImportMode mode,
                               const std::vector<QuillaneSettingsImportDisplayMapping>& mappings,
                               bool switchSelectionToMappedDisplay) override;

private:
    // Puts `preferences` in place of the configuration without writing to any display; false,
    // replacing nothing, when a comparison could not be ended. `preferencesSaved` tells whether
    // the final save succeeded (the state is replaced either way).
    bool replacePreferencesWithoutApplying(const QuillanePreferences& preferences, bool& preferencesSaved);
    // `mappings` with the absent alias keys filled in from the imported record and this
    // machine's uniquely identified displays.
    std::vector<QuillaneSettingsImportDisplayMapping> settingsImportMappingsWithAliasKeys(
        const std::vector<QuillaneSettingsImportDisplayMapping>& mappings,
        const QuillaneSettingsImportDraft& draft) const;
    // Selects the connected display with this identity, if there is one, without saving.
    void selectImportedSelectionIfConnected(const std::optional<std::string>& identityRawValue);
    // Ends every comparison and forgets effect modes, undo values and the prompt; false, changing
    // nothing, when a comparison did not end.
    bool forgetEffectStateForConfigurationReplacement();
    // Publishes the record's values in the order the dependent state needs them (the schedule
    // timer after the schedules, the key routers after their switches). A reset keeps the
    // interface language; an import keeps this machine's advanced colour values.
    enum class ReplacedConfiguration { reset, settingsImport };
    void publishReplacedConfiguration(const QuillanePreferences& preferences, ReplacedConfiguration kind);

public:
    // ---- Safe automation ----
    // Automation URLs and shortcuts and the memory of the last URL (SafeAutomation.h), and the
    // same as what the shortcuts of other programs call (defined where the owner's type is known).
    SafeAutomation& safeAutomation() { return *safeAutomation_; }
    QuillaneSafeAutomationFacading& automation();

private:
    std::unique_ptr<SafeAutomation> safeAutomation_;

public:
    // ---- Emergency recovery ----
    // Defined in DisplayStoreEmergencyRecovery.cpp

    // Returns every connected display to a safe state in one step: stops pending and automatic
    // work, writes neutral software colour, asks for half brightness where it can be controlled,
    // saves, posts one status line, journals it and offers to undo the colour. True when any
    // colour was restored or any brightness was requested.
    bool recoverDisplaysToSafeState() override;

private:
    // Switches auto-apply, adaptive brightness, the dimming fallback, every schedule and every
    // SDR/HDR assignment off, published and in the preferences; does not save.
    void disableAutomaticEffectsForEmergencyRecovery();

public:
    // ---- Diagnostics and privacy tokens ----
    // Defined in DisplayStoreDiagnostics.cpp

    // What a diagnostic report is made from, gathered from the store now: its displays, DDC
    // evidence, profile states and settings, the identifying texts to hide (saved
    // configuration, remembered privacy tokens, colour-profile names and files) and the home
    // directory. A pure read.
    QuillaneDiagnosticReportInput makeDiagnosticReportInput(const QuillaneDiagnosticEnvironment& environment,
                                                            Date generatedAt,
                                                            QuillaneDiagnosticPrivacyMode privacyMode) const;
    QuillaneDiagnosticReport makeDiagnosticReport(const QuillaneDiagnosticEnvironment& environment, Date generatedAt,
                                                  QuillaneDiagnosticPrivacyMode privacyMode) const override;
    // The DDC compatibility matrix of the visible displays, in the display list's order, from the
    // evidence already held: the saved capability cache, this run's snapshots of displays probed
    // on their present connection, and this run's reliability summaries. Probes nothing, writes
    // no value, changes no state; never fails. Labels and notices follow the interface language.
    QuillaneDDCCompatibilityMatrix makeDDCCompatibilityMatrix(QuillaneDiagnosticPrivacyMode privacyMode,
                                                              Date generatedAt) const override;
    const std::vector<std::string>& diagnosticPrivacyTokens() const { return internals_.diagnosticPrivacyTokens; }
    bool diagnosticStatusMessageRequiresDDCValueRedaction() const {
        return internals_.diagnosticStatusMessageRequiresDDCValueRedaction;
    }
    // Adds identifying strings to the redaction list: trimmed, blanks and duplicates skipped, the
    // newest 200 kept.
    void rememberDiagnosticPrivacyTokenTexts(const std::vector<std::string>& tokens);
    // The identifying strings of colour profiles, in profile order, for redaction.
    static std::vector<std::string> diagnosticRedactionTokens(const std::vector<DisplayColorProfile>& profiles);
    void rememberDiagnosticPrivacyTokens(const DisplayColorProfileState& state);
    // Marks texts of the status message just set as identifying, for names that live nowhere
    // else any more (a record just deleted): a diagnostic report hides them, and they are
    // remembered with the other privacy tokens (trimmed, non-empty, the newest 200).
    void markStatusMessagePrivacyTexts(const std::vector<std::string>& texts);

private:
    // Store tests seed and read the store's private bookkeeping through it (a fixture sets up
    // in-flight work that no public operation can pause at).
    friend struct DisplayStoreTestAccess;
    // Tests of the DDC facet publish displays without running a refresh.
    friend struct DisplayStoreDDCTestAccess;

    DisplayStoreDependencies dependencies_;
    DisplayStoreState state_;
    DisplayStoreInternals internals_;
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
