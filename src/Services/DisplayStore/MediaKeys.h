#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Foundation/CancellationToken.h"
#include "Foundation/MainQueue.h"
#include "Foundation/Published.h"
#include "Models/BilingualText.h"
#include "Models/ColorOutput/BrightnessHotKeyFeedback.h"
#include "Models/ColorOutput/CursorDisplayTargetReason.h"
#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"
#include "Models/DDC/DDCControlValue.h"
#include "Models/DDC/DDCVCPCode.h"
#include "Models/DisplayID.h"
#include "Models/MediaKeys/VolumeMediaKeyAction.h"
#include "Models/UUID.h"
#include "Services/DisplayStore/MediaKeyAdjustments.h"
#include "Services/DisplayStore/DisplayStoreMediaKeyOperations.h"

namespace ulvo {

class BrightnessMediaKeyAdmissionRouter;
class DisplayStoreBrightnessOperations;
class DisplayStoreCore;
class DisplayStoreMonitorOperations;
class MediaKeyReconciliationExecutor;
class VolumeMediaKeyAdmissionRouter;
struct BrightnessMediaKeyCommand;
struct DDCCapabilityEntry;
struct DisplayMediaKeyPendingWork;
struct DisplaySnapshot;
struct DisplayStoreState;
struct HardwareBrightnessOutcome;
struct VolumeMediaKeyCommand;

// The other owners MediaKeys calls.
struct MediaKeysFacets {
    DisplayStoreMonitorOperations& monitors;
    DisplayStoreBrightnessOperations& brightness;
};

// The display store's media keys: the brightness and sound keys the interceptor takes from the
// desktop while their switches are on. Admission routers on the key thread pick the display under
// the cursor from a copy of the store's state; their batches come back here on the main thread and
// become one native or DDC brightness change per display and burst (with the probe a monitor needs
// first), or one volume or mute write, and the feedback the HUD shows.
//
// It owns the routers and the executor that switches interception, the generation and task of the
// switch in progress, the presses on their way to a display (pending, and parked behind a probe),
// their drain and feedback tasks, and the subscriptions that keep the routers' copy current. The
// switches, the interception status and the last feedback are published in the store's state,
// where the settings window and the HUD read them. Owned by the store, which it never outlives;
// the store's destructor calls cancelTasks() while the state is still alive. Main thread only.
class MediaKeys final : public DisplayStoreMediaKeyOperations {
public:
    MediaKeys(DisplayStoreCore& store, MediaKeysFacets facets);
    MediaKeys(const MediaKeys&) = delete;
    MediaKeys& operator=(const MediaKeys&) = delete;
    ~MediaKeys();

    // ---- Media keys ----
    // Defined in MediaKeys.cpp

    // Construction: the routers' delivery handlers and the interceptor's key handlers.
    void installHandlers();
    // Teardown: cancels the drain, feedback and interception tasks and ends the subscriptions.
    void cancelTasks();
    void reconcileInterception(bool updateStatus) override;
    void updateAdmissionSnapshot() override;
    // Drops the pending and deferred key adjustments whose display key no longer matches the
    // display now under their number.
    void pruneAdjustmentsForCurrentDisplayKeys();
    // Drops every pending key adjustment of one display and cancels its tasks.
    void discardAdjustments(DisplayID displayID);
    // The two settings switches: publish, save, and switch interception with its status line.
    void setMediaKeyBrightnessEnabled(bool enabled) override;
    void setMediaKeyVolumeEnabled(bool enabled) override;
    // Drops every queued, pending and parked key adjustment of both kinds and their tasks, and the
    // presses waiting for a check, silently (interception switched, settings reset or replaced).
    void cancelPendingAdjustments() override;
    // The numbers whose drain or pending adjustment no longer matches the display under them
    // (gone, or another key): what a refresh drops.
    std::set<DisplayID> displayIDsWithStaleAdjustments() const;
    // The key work waiting per display (a drain task, the display key of a pending native or DDC
    // adjustment), which the refresh's hardware-change decision reads.
    std::map<DisplayID, DisplayMediaKeyPendingWork> pendingWork() const;
    // Helpers of the key operations.
    const DisplaySnapshot* listedDisplay(DisplayID displayID) const;
    std::optional<DDCCapabilityCacheKey> currentDisplayKey(DisplayID displayID) const;
    bool hasProbeEvidence(const DisplaySnapshot& display) const;
    std::optional<DDCCapabilityEntry> capabilityEntry(const DisplaySnapshot& display) const;
    // The monitor answered for `code` in this run but what it holds now is unknown (a failed write
    // and the read after it, or a check that did not get through): worth checking again. Every key
    // that writes a monitor asks this one rule.
    bool valueWorthCheckingAgain(DDCVCPCode code, const DisplaySnapshot& display) const;
    // Starts that check once nothing else holds the monitor: brightness alone for brightness, the
    // monitor's whole check for the sound controls. The probe's request id, or nothing.
    std::optional<UUID> startCheckOfLostValue(DDCVCPCode code, const DisplaySnapshot& display);
    bool checkLostValueAgain(DDCVCPCode code, const DisplaySnapshot& display,
                             std::function<void()> pressAgain) override;
    // The presses that waited for the check `probeRequestID` of the display, carried out again.
    void pressAgainAfterValueCheck(DisplayID displayID, const UUID& probeRequestID);

    // ---- Brightness keys ----
    // Defined in MediaKeyBrightness.cpp

    void scheduleDrain(DisplayID displayID) override;
    // A probe of the display has ended: the brightness presses parked behind it go out, then the
    // presses that waited for it to check a lost value are carried out again.
    void drainDeferredDDCAdjustment(DisplayID displayID, const UUID& probeRequestID) override;
    void drainParkedBrightnessPresses(DisplayID displayID, const UUID& probeRequestID);
    // Emergency recovery, before it writes anything: drops every brightness-key adjustment and
    // says so in one notice.
    void cancelDeferredDDCAdjustmentsForEmergencyRecovery() override;
    // The DDC value a key may build on: none while the monitor is busy with a probe, a lease or a
    // dump, without evidence of this run for the code, or without a usable maximum; the value of
    // a write in flight when there is one.
    std::optional<DDCControlValue> eligibleDDCValue(DDCVCPCode code, const DisplaySnapshot& display) const override;
    // A delivered batch, one command at a time.
    void handleBrightnessCommand(const BrightnessMediaKeyCommand& command);
    // The drain task's work, 32 ms after the first press of a burst.
    void drainPendingAdjustment(DisplayID displayID);
    void applyPendingNativeBrightness(const PendingMediaKeyNativeAdjustment& adjustment, DisplayID displayID);
    // Why a press found no brightness to build on: none (the generic refusal) while another DDC
    // operation holds the monitor, else that the monitor did not answer brightness.
    std::optional<BilingualText> unusableBrightnessRefusal(const DisplaySnapshot& display) const;
    // True when the presses were parked behind a probe of the monitor.
    bool deferDDCAdjustment(const BrightnessDirectionAccumulator& accumulator, const DisplaySnapshot& display,
                            const std::string& displayName, CursorDisplayTargetReason targetReason);
    // True when a brightness write was accepted.
    bool submitDDCAdjustment(const BrightnessDirectionAccumulator& accumulator, const DDCControlValue& value,
                             const DisplaySnapshot& display, const std::string& displayName,
                             CursorDisplayTargetReason targetReason);
    // A skipped brightness key: the detail, or the generic refusal without one.
    void publishRejectedAdjustment(const std::string& displayName, CursorDisplayTargetReason targetReason,
                                   DisplayID displayID, std::optional<BilingualText> detail);
    // Publishes `feedback` (with a new id) one main-queue turn later, unless by then its switch is
    // off, interception is not ready or the display under its number has another key.
    ScheduledTask scheduleFeedback(BrightnessHotKeyFeedback feedback, DDCCapabilityCacheKey displayKey);
    // Helpers of the operations above.
    bool workStillApplies(DisplayID displayID, const DDCCapabilityCacheKey& displayKey, bool volumeKeys) const;
    void publishFeedback(BrightnessHotKeyFeedback feedback);
    void replaceFeedbackTask(DisplayID displayID, BrightnessHotKeyFeedback feedback, DDCCapabilityCacheKey displayKey);
    void completeNativeBrightness(const PendingMediaKeyNativeAdjustment& adjustment, DisplayID displayID, double target,
                                  const HardwareBrightnessOutcome& outcome);

    // ---- Sound keys ----
    // Defined in MediaKeyVolume.cpp

    // The sound keys a display's monitor has proven in this run that it answers.
    std::set<VolumeMediaKeyAction> eligibleVolumeActions(const DisplaySnapshot& display) const;
    // Those and the ones whose control the monitor answered and then lost, which a press checks
    // again: the keys the interceptor takes for the display.
    std::set<VolumeMediaKeyAction> admittedVolumeActions(const DisplaySnapshot& display) const;
    // A press whose control was lost waits for the monitor's check and is then carried out again,
    // with `checksLostValues` false.
    void handleVolumeCommand(const VolumeMediaKeyCommand& command, bool checksLostValues = true);

private:
    DisplayStoreState& state() const;

    // Store tests seed presses on their way (a drain that has not run yet) to see a refresh drop
    // them.
    friend struct DisplayStoreTestAccess;

    DisplayStoreCore& store_;
    MediaKeysFacets facets_;
    // The interceptor's switching runs on a background thread; only the newest switch (by
    // generation, and while its task is not cancelled) publishes its outcome.
    CancellationToken reconciliationTask_;
    std::int64_t reconciliationGeneration_ = 0;
    // Built at construction; the key thread reaches the routers through the interceptor.
    std::shared_ptr<MediaKeyReconciliationExecutor> reconciliationExecutor_;
    std::shared_ptr<BrightnessMediaKeyAdmissionRouter> brightnessRouter_;
    std::shared_ptr<VolumeMediaKeyAdmissionRouter> volumeRouter_;
    // Presses on their way to a display: at most one native or one DDC adjustment per display
    // (never both), and presses parked behind a probe.
    std::map<DisplayID, PendingMediaKeyNativeAdjustment> pendingNativeAdjustments_;
    std::map<DisplayID, PendingMediaKeyDDCAdjustment> pendingDDCAdjustments_;
    std::map<DisplayID, DeferredMediaKeyDDCAdjustment> deferredDDCAdjustments_;
    // Hot-key and sound-key presses waiting for the check of a lost value, per display.
    std::map<DisplayID, KeyPressesAfterValueCheck> pressesAfterValueChecks_;
    std::map<DisplayID, ScheduledTask> drainTasks_;
    std::map<DisplayID, ScheduledTask> feedbackTasks_;
    // Keeps the admission snapshot current when what it copies changes.
    std::vector<Subscription> stateSubscriptions_;
};

} // namespace ulvo
