#pragma once

#include <functional>
#include <optional>

#include "Models/DDC/DDCControlValue.h"
#include "Models/DisplayID.h"

namespace ulvo {

struct DisplaySnapshot;
struct UUID;

// The brightness and sound keys as the store's other owners reach them: the admission snapshot,
// the interception and the deferred monitor adjustments. The media keys owner implements it.
// Main thread only.
class DisplayStoreMediaKeyOperations {
public:
    virtual ~DisplayStoreMediaKeyOperations() = default;
    // Emergency recovery, before it writes anything: drops every brightness-key adjustment and
    // says so in one notice.
    virtual void cancelDeferredDDCAdjustmentsForEmergencyRecovery() = 0;

    // Drops every queued, pending and parked key adjustment of both kinds and their tasks,
    // silently (interception switched, settings reset or replaced).
    virtual void cancelPendingAdjustments() = 0;
    virtual void reconcileInterception(bool updateStatus) = 0;
    virtual void updateAdmissionSnapshot() = 0;
    // The DDC value a key may build on: none while the monitor is busy with a probe, a lease or a
    // dump, without evidence of this run for the code, or without a usable maximum; the value of
    // a write in flight when there is one.
    virtual std::optional<DDCControlValue> eligibleDDCValue(DDCVCPCode code, const DisplaySnapshot& display) const = 0;
    // For a key press that found no value of `code` to build on because the monitor lost it (a
    // write and the read after it failed: a helper stalled, was killed or crashed): when the
    // monitor answered for `code` in this run, its check is joined, or started once nothing else
    // holds the monitor, and `pressAgain` runs on the main thread when that check has ended
    // (whatever it found), unless the display, its key or the keys' work has gone meanwhile. True
    // when the press waits for a check; false when none helps (nothing was lost, the monitor never
    // answered for the code, something else holds it), and `pressAgain` is dropped.
    virtual bool checkLostValueAgain(DDCVCPCode code, const DisplaySnapshot& display,
                                     std::function<void()> pressAgain) = 0;
    // The two settings switches: publish, save, and switch interception with its status line.
    virtual void setMediaKeyBrightnessEnabled(bool enabled) = 0;
    virtual void setMediaKeyVolumeEnabled(bool enabled) = 0;
    virtual void drainDeferredDDCAdjustment(DisplayID displayID, const UUID& probeRequestID) = 0;
    virtual void scheduleDrain(DisplayID displayID) = 0;
};

} // namespace ulvo
