#pragma once

#include <optional>
#include <string>

#include "Models/DisplayID.h"

namespace ulvo {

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
};

} // namespace ulvo
