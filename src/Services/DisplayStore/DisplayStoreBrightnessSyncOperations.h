#pragma once

#include <optional>
#include <string>

#include "Models/DisplayID.h"

namespace ulvo {

// Which displays follow a brightness change (the sync scope) and each display's calibration
// offset. The display store's DisplayBrightness implements it. Main thread only.
class DisplayStoreBrightnessSyncOperations {
public:
    virtual ~DisplayStoreBrightnessSyncOperations() = default;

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
