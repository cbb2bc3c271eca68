#pragma once

#include <optional>

#include "Models/ColorOutput/DisplayDynamicRange.h"
#include "Models/DisplayID.h"

namespace ulvo {

// Tells whether a display is showing extended dynamic range now. Automatic SDR/HDR switching
// asks it for every display with an enabled assignment and skips a display it cannot answer for.
class DisplayDynamicRangeReading {
public:
    virtual ~DisplayDynamicRangeReading() = default;

    // `hdr` or `sdr`; nothing when no screen carries the display number.
    virtual std::optional<DisplayDynamicRange> dynamicRange(DisplayID displayID) const = 0;
};

} // namespace ulvo
