#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/CancellationToken.h"
#include "Foundation/Date.h"
#include "Foundation/MainQueue.h"
#include "Foundation/PendingResult.h"
#include "Models/ColorAdjustment.h"
#include "Models/DDC/DDCVCPCode.h"
#include "Models/DDC/DDCWriteRequestKind.h"
#include "Models/DDC/DDCWriteResult.h"
#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"
#include "Models/Diagnostics/QuillaneDiagnosticEnvironment.h"
#include "Models/Diagnostics/QuillaneDiagnosticPrivacyMode.h"
#include "Models/Diagnostics/QuillaneDiagnosticReport.h"
#include "Models/DisplayColorProfile.h"
#include "Models/DisplayColorProfileState.h"
#include "Models/DisplayControlError.h"
#include "Models/DisplayID.h"
#include "Models/DisplayIdentity.h"
#include "Models/DisplayModeSnapshot.h"
#include "Models/DisplaySnapshot.h"
#include "Models/FlightRecorder/DisplayFlightRecorderEvent.h"
#include "Models/QuillaneLanguage.h"
#include "Models/RecoveryJournal/QuillaneRecoveryJournalEntry.h"
#include "Models/Scenes/DisplayScene.h"
#include "Models/Schedules/ProfileScheduleEvent.h"
#include "Models/UUID.h"
#include "Services/Diagnostics/QuillaneDiagnosticReportInput.h"
#include "Services/DisplayStore/DisplayStoreDependencies.h"
#include "Services/DisplayStore/DisplayStoreInternals.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Services/Displays/DisplayFullRefreshResult.h"
#include "Services/DisplayStore/RefreshIntent.h"
#include "Services/DisplayStore/DisplaySystemEvent.h"
#include "Models/ColorOutput/DisplayProfileModeWorkflowState.h"
#include "Models/DDC/CustomDDCInputSource.h"
#include "Models/DisplayIdentityDescriptor.h"
#include "Models/Support/QuillaneDisplayStateObservation.h"
#include "Models/Support/QuillaneDisplaySupportSummary.h"

namespace ulvo {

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

// What a DDC probe is for: the capability check of the Display page, or a brightness key that
// needs the monitor's current brightness first.
enum class DDCProbePurpose {
    full,
    mediaKeyBrightness,
};

// The application's one store: it owns the state every window shows and performs every change a
// user asks for. Main thread only: every operation runs there, and work that can block runs on
// collaborators' threads and comes back through the main queue, where results that a newer
// request, a reconnection or a system event has overtaken are dropped. Operations never throw:
// failures become the status message. Views read `state()`; they never assign to it.
//
// Owned through a shared_ptr (make()), so that handlers given to collaborators and delayed tasks
// can hold it weakly and do nothing once it is gone.
class DisplayStore : public std::enable_shared_from_this<DisplayStore> {
public:
    // Builds the store and runs the construction steps: loads the saved state, starts the first
    // refresh, installs the observers, registers hot keys and media keys and arms the schedule
    // timer. Main thread.
    static std::shared_ptr<DisplayStore> make(DisplayStoreDependencies dependencies);

    DisplayStore(const DisplayStore&) = delete;
    DisplayStore& operator=(const DisplayStore&) = delete;
    // Cancels the store's tasks and removes its observers. Hot keys and the key interception end
    // with the process.
    ~DisplayStore();

    const DisplayStoreState& state() const { return state_; }

    // ---- State, saving and status ----
    // `preferences` with every field the store holds replaced by the store's current value;
    // `schemaVersion` and `lastSelectedDisplayIdentity` stay.
    QuillanePreferences currentPreferenceStateSnapshot(const QuillanePreferences& startingFrom) const;
    // Merges the store's changes since the last load or save into the latest stored record,
    // under the preferences lock. A failure becomes the status message; nothing is lost: the
    // next save carries the change.
    void savePreferences();
    // The selection rule: refreshes the media-key admission snapshot, and saves the identity of
    // a newly selected display.
    void setSelectedDisplayID(std::optional<DisplayID> displayID);
    // Assigns the status line; a different text forgets the previous text's privacy tokens.
    void assignStatusMessage(std::string text);
    // The Korean text in the interface language.
    void reportStatus(std::string_view korean);
    // A status text that contains identifying strings of these colour profiles.
    void setStatusMessage(std::string text, const std::vector<DisplayColorProfile>& privacyProfiles);
    std::optional<DisplayIdentity> identity(DisplayID displayID) const;
    // 0...1 as a whole percentage, halves away from zero ("37%"); not a number gives "0%".
    static std::string percentText(double value);
    QuillaneLanguage language() const { return state_.language.value(); }
    Date now() const;
    const DisplayFlightRecorder& flightRecorder() const { return internals_.displayFlightRecorder; }
    const std::vector<std::string>& diagnosticPrivacyTokens() const { return internals_.diagnosticPrivacyTokens; }
    // Adds identifying strings to the redaction list: trimmed, blanks and duplicates skipped, the
    // newest 200 kept.
    void rememberDiagnosticPrivacyTokenTexts(const std::vector<std::string>& tokens);
    bool diagnosticStatusMessageRequiresDDCValueRedaction() const {
        return internals_.diagnosticStatusMessageRequiresDDCValueRedaction;
    }

    // ---- Refresh ----
    // The one entry of a display refresh.
    void refresh(RefreshIntent intent);
    // Called by a window or the panel when it is shown: at most one refresh every 4 s, 0.35 s
    // after the request, and none while a full read is under way.
    void schedulePassiveViewRefresh();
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
    void restoreSelectionAfterDisplayRefresh();
    void syncRecoverySnapshotsForVisibleDisplays();
    // Forgets what the store knows about one display's hardware.
    void invalidateDisplayScopedHardwareState(DisplayID displayID, bool invalidatePhysicalConnection);
    void readDisplayColorSpaceName(DisplayID displayID);
    void cancelInFlightColorPathLabRequests();
    // The label of a display as the interface shows it (alias or name); empty for an unknown number.
    std::string displayLabel(DisplayID displayID) const;
    std::string displayLabel(const DisplaySnapshot& display) const;
    // The identifying strings of colour profiles, in profile order, for redaction.
    static std::vector<std::string> diagnosticRedactionTokens(const std::vector<DisplayColorProfile>& profiles);
    void rememberDiagnosticPrivacyTokens(const DisplayColorProfileState& state);
    // The effect-recovery identity of a display among the visible displays (its colour-adjustment
    // storage key as raw value).
    DisplayIdentity recoveryIdentity(const DisplaySnapshot& display) const;

    // ---- Queries ----
    // The selected display, else the first one.
    std::optional<DisplaySnapshot> selectedDisplay() const;
    // Rebuilt only when the displays or the aliases changed.
    std::vector<DisplayIdentityDescriptor> identityDescriptors() const;
    std::optional<DisplayIdentityDescriptor> identityDescriptor(DisplayID displayID) const;
    std::vector<CustomDDCInputSource> customDDCInputSources(DisplayID displayID) const;
    std::string inputSourceLabel(std::uint16_t inputValue, DisplayID displayID) const;
    // Why custom input sources may not be stored for the display, or nothing when they may.
    std::optional<std::string> customDDCInputSourceUnavailableReason(DisplayID displayID) const;
    std::optional<DisplayIdentityDescriptor> customDDCInputSourceDeletionDescriptor(DisplayID displayID,
                                                                                    bool updateStatus);
    bool canDeleteCustomDDCInputSources(DisplayID displayID);
    std::optional<DisplayIdentity> recoveryIdentity(DisplayID displayID) const;
    std::optional<QuillaneEffectRecoverySnapshot> recoverySnapshot(DisplayID displayID) const;
    std::optional<DisplayColorProfileState> colorProfileState(DisplayID displayID) const;
    std::optional<QuillaneDisplayStateObservation> displayStateObservation(DisplayID displayID) const;
    std::optional<DisplayProfileModeWorkflowState> profileModeWorkflowState(DisplayID displayID) const;
    std::optional<QuillaneDisplaySupportSummary> supportSummary(DisplayID displayID) const;

    // ---- DDC ----
    bool isDDCBusy(DisplayID displayID) const;
    void probeDDC(DisplayID displayID);
    // The new probe's request id, or nothing when refused.
    std::optional<UUID> startDDCProbe(const DisplaySnapshot& display, DDCProbePurpose purpose);
    // The one DDC write entry; true when a write was submitted.
    bool setDDCControl(DDCVCPCode code, double normalizedValue, DisplayID displayID);
    bool setDDCControl(DDCVCPCode code, std::uint16_t rawValue, DisplayID displayID, DDCWriteRequestKind kind);
    void setMode(const DisplayModeSnapshot& mode, DisplayID displayID);

    // ---- Brightness ----
    // The native brightness sliders' entry.
    void setHardwareBrightness(double value, DisplayID displayID);
    // The newest request of a display wins; an older completion is dropped.
    void requestHardwareBrightness(double value, DisplayID displayID, BrightnessWriteOrigin origin,
                                   std::function<void(const HardwareBrightnessOutcome&)> completion);
    void replaceDisplayHardwareBrightness(DisplayID displayID, double brightness);
    // True when a failed DDC brightness write was made up for by software dimming.
    bool applySoftwareDimmingFallbackIfEnabled(const DDCWriteResult& result);
    void restoreSoftwareDimmingFallbackIfNeeded(DisplayID displayID);
    void restoreAllSoftwareDimmingFallbacks();
    // The displays to follow a source display, or nothing when the sync must not run.
    std::optional<std::vector<DisplaySnapshot>> brightnessSyncTargetDisplays(DisplayID sourceDisplayID);
    void applySynchronizedBrightness(DisplayID sourceDisplayID, double normalizedValue,
                                     const std::vector<DisplaySnapshot>& targets);
    double brightnessSyncCalibrationOffset(DisplayID displayID) const;

    // ---- Hot keys ----
    // Construction: the registrar's activation handler.
    void installHotKeyHandlers();
    void reconcileGlobalHotKeys(bool updateStatus);
    void handleGlobalHotKey(const std::string& bindingID);

    // ---- Media keys ----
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
    void scheduleMediaKeyDrain(DisplayID displayID);
    void drainDeferredMediaKeyDDCAdjustment(DisplayID displayID, const UUID& probeRequestID);

    // ---- Diagnostics ----
    // What a diagnostic report is made from, gathered from the store now: its displays, DDC
    // evidence, profile states and settings, the identifying texts to hide (saved
    // configuration, remembered privacy tokens, colour-profile names and files) and the home
    // directory. A pure read.
    QuillaneDiagnosticReportInput makeDiagnosticReportInput(const QuillaneDiagnosticEnvironment& environment,
                                                            Date generatedAt,
                                                            QuillaneDiagnosticPrivacyMode privacyMode) const;
    QuillaneDiagnosticReport makeDiagnosticReport(const QuillaneDiagnosticEnvironment& environment, Date generatedAt,
                                                  QuillaneDiagnosticPrivacyMode privacyMode) const;

    // ---- Operations of the colour, scenes, automation and recovery facets ----
    // Declared here because the operations above call them; see DisplayStoreSeams.cpp for what
    // each does until its facet is built.
    ColorAdjustment colorAdjustment(DisplayID displayID) const;
    bool applyTemporaryColorAdjustment(const ColorAdjustment& adjustment, DisplayID displayID);
    bool syncColorProfileState(DisplayID displayID);
    void appendRecoveryJournalEntry(const QuillaneRecoveryJournalEntry& entry);
    void reconcileProfileScheduleTimer();
    void evaluateProfileSchedules(const ProfileScheduleEvent& event, std::optional<Date> now);
    void applySavedAdjustmentsIfNeeded(RefreshIntent reason);
    void applyNeutralColorOutputForDisabledCorrection();
    void applyAdaptiveBrightnessFromBuiltInDisplay();
    void applySDRHDRAutoProfileSwitches();
    void applySceneToVisibleDisplays(const DisplayScene& scene);
    void recoverDisplaysToSafeState();

    // ---- Main-thread plumbing ----
    // Runs `handler` on the main queue with the result, if the store still exists then.
    template <typename T>
    void completeOnMain(const PendingResult<T>& pending, std::function<void(DisplayStore&, const T&)> handler) {
        auto queue = dependencies_.mainQueue;
        std::weak_ptr<DisplayStore> weak = weak_from_this();
        pending.onResolved([queue, weak, handler = std::move(handler)](const T& value) {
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

private:
    explicit DisplayStore(DisplayStoreDependencies dependencies);
    void buildOwnCollaborators();
    void loadAndPublishSavedState();
    void installCollaboratorHandlers();
    void runConstructionSteps();
    void publishPreferenceBackedProperties(const QuillanePreferences& preferences);
    void adoptSavedRecord(const QuillanePreferences& saved);

    // ---- Refresh (private) ----
    // Store tests seed and read the bookkeeping of facets that are not built yet through it.
    friend struct DisplayStoreTestAccess;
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
    void reconcileDisplayRefreshState(const ColorProfileRefreshUpdate& profileUpdate);
    void pruneDDCSessionEvidenceForVisibleDisplays();
    // Advances the DDC hot-plug epoch and drops the display's cached backlight service.
    void resetPhysicalDisplayConnection(DisplayID displayID);
    void reconcileTemporaryNeutralComparisons(const std::set<std::string>& visibleInstanceKeys);
    void syncColorProfileStatesForVisibleDisplays(RefreshIntent intent);
    void pruneColorProfileStatesForVisibleDisplays();
    void pruneDisplayStateObservationCaches();
    std::map<DisplayID, DDCCapabilityCacheKey> currentHardwareKeysByDisplayID() const;
    const DisplaySnapshot* displaySnapshot(DisplayID displayID) const;
    // The display's name, with the platform's fallback names in Korean in Korean mode.
    std::string localizedDisplayName(const DisplaySnapshot& display) const;

    template <typename T>
    static void publishIfChanged(Published<T>& property, T value) {
        if (!(property.value() == value)) {
            property = std::move(value);
        }
    }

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
