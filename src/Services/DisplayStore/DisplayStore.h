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
#include "Models/ColorOutput/ColorAdjustmentSyncSelection.h"
#include "Models/ColorOutput/DisplayDynamicRange.h"
#include "Models/ColorOutput/DisplayProfileModeWorkflowState.h"
#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"
#include "Models/DDC/CustomDDCInputSource.h"
#include "Models/DDC/DDCCapabilityBadge.h"
#include "Models/DDC/DDCVCPCode.h"
#include "Models/DDC/DDCWriteRequest.h"
#include "Models/DDC/DDCWriteRequestKind.h"
#include "Models/DDC/DDCWriteResult.h"
#include "Models/DDC/StoreRules/DDCWriteAdmission.h"
#include "Models/DeskSetups/DisplaySetupPreset.h"
#include "Models/DeskSetups/DisplaySetupPresetApplyResult.h"
#include "Models/Diagnostics/QuillaneColorPathLabObservation.h"
#include "Models/Diagnostics/QuillaneColorPathLabStatus.h"
#include "Models/Diagnostics/QuillaneColorProfileExperimentTarget.h"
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
#include "Models/UUID.h"
#include "Services/DDC/Controller/DDCProbeTimeout.h"
#include "Services/DDC/Dump/UlvoVCPDumpResult.h"
#include "Services/DDC/WriteQueue/DDCDisplayUnblockResult.h"
#include "Services/DisplayStore/DisplayStoreDependencies.h"
#include "Services/DisplayStore/DisplayStoreDisplayOperations.h"
#include "Services/DisplayStore/DisplayStoreInternals.h"
#include "Services/DisplayStore/DisplayStoreMonitorOperations.h"
#include "Services/DisplayStore/DisplayStoreRecoveryOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Services/DisplayStore/DisplayStoreStateSource.h"
#include "Services/DisplayStore/DisplaySystemEvent.h"
#include "Services/DisplayStore/RefreshIntent.h"
#include "Services/Displays/DisplayFullRefreshResult.h"
#include "Services/Gamma/GammaControlling.h"
#include "Services/ProfileExperiment/QuillaneColorProfileExperimentResults.h"

namespace ulvo {

class ColorEffectState;
class ColorProfiles;
class ColorRecovery;
class ConfigurationReplacement;
class CustomInputSources;
class DDCConnectionAwareWriting;
class DeskArrangement;
class DisplayBrightness;
class DiagnosticReports;
class DisplayLab;
class DisplayStoreBrightnessSyncOperations;
class DisplayStoreColorOperations;
class DisplayStoreConfigurationOperations;
class DisplayStoreAdvancedColorOperations;
class DisplayStoreColorProfileOperations;
class DisplayStoreDeskOperations;
class DisplayStoreDiagnosticOperations;
class DisplayStoreInputSourceOperations;
class DisplayStoreLabOperations;
class DisplayStorePresetOperations;
class DisplayStoreScheduleOperations;
class DisplayStoreSettingsOperations;
class DisplayStoreShortcutOperations;
class EmergencyRecovery;
class GeneratedColorProfiles;
class GlobalHotKeys;
class MediaKeys;
class MonitorControls;
class PresetsAndScenes;
class ProfileScheduler;
class QuillaneSafeAutomationFacading;
class RecentChanges;
class SafeAutomation;
struct HardwareBrightnessOutcome;
class SoftwareColor;
class StoredSettings;

// The application's one store: it owns the state every window shows and performs every change a
// user asks for. Main thread only: every operation runs there, and work that can block runs on
// collaborators' threads and comes back through the main queue, where results that a newer
// request, a reconnection or a system event has overtaken are dropped. Operations never throw:
// failures become the status message. Views read `state()`; they never assign to it.
//
// Owned through a shared_ptr (make()), so that handlers given to collaborators and delayed tasks
// can hold it weakly and do nothing once it is gone.
//
// Each concern is an owner of its own (MonitorControls, CustomInputSources, DisplayBrightness,
// GlobalHotKeys, MediaKeys, SoftwareColor, ColorRecovery, RecentChanges, ColorProfiles,
// GeneratedColorProfiles, DisplayLab, PresetsAndScenes, DeskArrangement, ProfileScheduler,
// StoredSettings, ConfigurationReplacement, SafeAutomation, EmergencyRecovery, DiagnosticReports):
// each holds its own bookkeeping and operations, shares this store's published state and
// collaborators, and is reached through its accessor here. The store builds them and runs the one
// refresh and reconciliation pipeline.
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
                           public DisplayStoreRecoveryOperations,
                           public DisplayStoreMonitorOperations {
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
    // Appends a flight-recorder event also while recording is off (DDC events are always kept).
    void appendFlightEvent(const DisplayFlightRecorderEvent& event);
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
    const DisplaySnapshot* displaySnapshot(DisplayID displayID) const;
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
    // ---- Brightness ----
    // Native brightness, the software-dimming fallback, brightness sync with its scope and
    // calibration, and adaptive brightness (DisplayBrightness.h), and the same as the facet the
    // display window and the groups card call (defined where the owner's type is known).
    DisplayBrightness& displayBrightness() { return *displayBrightness_; }
    DisplayStoreBrightnessSyncOperations& brightnessSync();
    // The monitor facet's native brightness slider, handed to the owner (defined in
    // DisplayBrightness.cpp).
    void setHardwareBrightness(double value, DisplayID displayID) override;

private:
    std::unique_ptr<DisplayBrightness> displayBrightness_;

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
    // The brightness and sound keys, their routers, interception and the presses on their way to a
    // display (MediaKeys.h).
    MediaKeys& mediaKeys() { return *mediaKeys_; }

private:
    std::unique_ptr<MediaKeys> mediaKeys_;

public:
    // ---- Software colour ----
    // A display's saved software colour, its writes and the output after a refresh
    // (SoftwareColor.h), and the same as the facet the adjustment controls call (defined where the
    // owner's type is known).
    SoftwareColor& softwareColor() { return *softwareColor_; }
    DisplayStoreColorOperations& color();
    // The recovery facet's deletion of a saved value, handed to the owner (defined in
    // SoftwareColor.cpp).
    void clearSavedAdjustment(DisplayID displayID) override;

private:
    std::unique_ptr<SoftwareColor> softwareColor_;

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
    // ---- Colour effect state ----
    // The effect modes and undo values, what was last written to each display and which monitor
    // each display number showed (ColorEffectState.h).
    ColorEffectState& colorEffectState() { return *colorEffectState_; }

private:
    std::unique_ptr<ColorEffectState> colorEffectState_;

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
    // ---- Colour profiles ----
    // The displays' profile states, profile changes and SDR/HDR assignments (ColorProfiles.h), and
    // the same as the facet the display page calls (defined where the owner's type is known).
    ColorProfiles& colorProfiles() { return *colorProfiles_; }
    DisplayStoreColorProfileOperations& colorProfileOperations();
    // The recovery facet's return to the system calibration, handed to the owner: the facet mixes
    // it with other concerns' operations (defined in ColorProfiles.cpp).
    void restoreColorSyncSettings() override;

private:
    std::unique_ptr<ColorProfiles> colorProfiles_;

public:
    // ---- Advanced colour and generated profiles ----

    // Advanced colour values and the generated profile files (GeneratedColorProfiles.h), and the
    // same as the facet the display page calls (defined where the owner's type is known).
    GeneratedColorProfiles& generatedColorProfiles() { return *generatedColorProfiles_; }
    DisplayStoreAdvancedColorOperations& advancedColor();
    std::unique_ptr<GeneratedColorProfiles> generatedColorProfiles_;

private:
    // The first visible display a generated file was made for.
    const DisplaySnapshot* generatedColorProfileFileDisplay(const QuillaneGeneratedColorProfileFile& file) const;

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
    // The settings switches and choices and the following of launch at login (StoredSettings.h),
    // and the same as the facet the settings window calls (defined where the owner's type is known).
    StoredSettings& storedSettings() { return *storedSettings_; }
    DisplayStoreSettingsOperations& settings();

private:
    std::unique_ptr<StoredSettings> storedSettings_;

public:
    // ---- Reset, import and export ----
    // The replacement of the whole configuration by a reset or an import, and what an export
    // writes (ConfigurationReplacement.h), and the same as the facet the settings window calls.
    ConfigurationReplacement& configurationReplacement() { return *configurationReplacement_; }
    DisplayStoreConfigurationOperations& configuration();

private:
    std::unique_ptr<ConfigurationReplacement> configurationReplacement_;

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
    // Every connected display back to a safe state in one step (EmergencyRecovery.h).
    EmergencyRecovery& emergencyRecovery() { return *emergencyRecovery_; }
    // The recovery facet's emergency recovery, handed to the owner: the facet mixes it with other
    // concerns' operations (defined in EmergencyRecovery.cpp).
    bool recoverDisplaysToSafeState() override;

private:
    std::unique_ptr<EmergencyRecovery> emergencyRecovery_;

public:
    // ---- Diagnostics and privacy tokens ----
    // The diagnostic report, the DDC compatibility matrix, a display's support summary and
    // observed state, and the privacy tokens a report hides (DiagnosticReports.h), and the same as
    // the facet support and diagnostics call (defined where the owner's type is known).
    DiagnosticReports& diagnosticReports() { return *diagnosticReports_; }
    DisplayStoreDiagnosticOperations& diagnostics();

private:
    std::unique_ptr<DiagnosticReports> diagnosticReports_;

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
