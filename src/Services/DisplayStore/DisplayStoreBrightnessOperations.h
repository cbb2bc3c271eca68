#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Models/DisplayControlError.h"
#include "Models/DisplayID.h"

namespace ulvo {

struct DDCWriteResult;
struct DisplaySnapshot;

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

// A display's brightness as the display window, the panel and the groups card set it: the native
// brightness slider, which displays follow a brightness change (the sync scope) and each display's
// calibration offset. The display store's DisplayBrightness implements it. Main thread only.
class DisplayStoreBrightnessOperations {
public:
    virtual ~DisplayStoreBrightnessOperations() = default;

    // The native brightness sliders' entry: the value is limited to 0.05...1; the newest slider
    // request of a display wins (an overtaken one still shows its written value in the display
    // list, but only the newest clears a failure, posts the message, refreshes and starts a sync).
    virtual void setHardwareBrightness(double value, DisplayID displayID) = 0;

    // A group id (trimmed) selects that custom group's members; nothing or blanks select all
    // displays. An unknown id changes nothing.
    virtual void setBrightnessSyncGroupID(const std::optional<std::string>& groupID) = 0;
    virtual double brightnessSyncCalibrationOffset(DisplayID displayID) const = 0;
    // Why no calibration offset can be stored for the display, or nothing when one can.
    virtual std::optional<std::string> brightnessSyncCalibrationUnavailableReason(DisplayID displayID) const = 0;
    // Stores the offset limited to -0.3...0.3 (a negligible one removes the entry). False, with
    // the reason as the status, when the display cannot have one or the value is not a number.
    virtual bool setBrightnessSyncCalibrationOffset(double offset, DisplayID displayID) = 0;

    // ---- What the store's other owners call ----
    // Emergency recovery's native write: half brightness; the written level shows in the display's
    // snapshot at once, and a failure names the display in the status line.
    virtual void requestRecoveryHardwareBrightness(DisplayID displayID) = 0;
    virtual void restoreAllSoftwareDimmingFallbacks() = 0;
    // Adaptive brightness starts afresh: the next reading is a new target even when it equals the
    // last one (the switch, emergency recovery, reset and import).
    virtual void forgetAdaptiveBrightnessTarget() = 0;
    // While adaptive brightness is on: a new reading of the built-in display (past the policy's
    // deadband and interval) is carried to every external display through the brightness sync.
    virtual void applyAdaptiveBrightnessFromBuiltInDisplay() = 0;
    virtual void replaceDisplayHardwareBrightness(DisplayID displayID, double brightness) = 0;
    // The one native brightness write of every feature: runs on the display's own lane and calls
    // `completion` on the main thread with the outcome, unless the store is gone by then. The
    // caller limits the value; no latest-request bookkeeping happens here.
    virtual void requestHardwareBrightness(double value, DisplayID displayID, BrightnessWriteOrigin origin,
                                           std::function<void(const HardwareBrightnessOutcome&)> completion) = 0;
    // True when a failed DDC brightness write was made up for by software dimming.
    virtual bool applySoftwareDimmingFallbackIfEnabled(const DDCWriteResult& result) = 0;
    // Carries a source's brightness to the targets with their calibration offsets: monitors
    // through DDC writes of kind brightnessSync, displays with platform brightness through
    // native requests. Never starts another sync.
    virtual void applySynchronizedBrightness(DisplayID sourceDisplayID, double normalizedValue,
                                             const std::vector<DisplaySnapshot>& targets) = 0;
    // The displays to follow a source display, or nothing when the sync must not run (the reason
    // is then the status message).
    virtual std::optional<std::vector<DisplaySnapshot>> brightnessSyncTargetDisplays(DisplayID sourceDisplayID) = 0;
    virtual void restoreSoftwareDimmingFallbackIfNeeded(DisplayID displayID) = 0;
};

} // namespace ulvo
