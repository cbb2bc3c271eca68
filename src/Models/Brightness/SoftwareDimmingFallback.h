#pragma once

#include <cstdint>
#include <optional>

#include "Models/ColorAdjustment.h"
#include "Models/DDC/DDCControlValue.h"
#include "Models/DDC/DDCWriteResult.h"

namespace ulvo {

// When a monitor refuses a DDC brightness write, its picture can be dimmed in software instead,
// by the ratio between the brightness asked for and the one the monitor last confirmed, so that
// the screen still looks as dark as the user wanted. The dimming is a temporary colour adjustment
// made from the display's saved one; it is never saved.
struct SoftwareDimmingFallback {
    // A last confirmed brightness below this fraction counts as this fraction, so that a monitor
    // reported at 0 does not divide by zero.
    static constexpr double minimumCurrentFraction = 0.05;
    // The software brightness of a dimmed picture stays within these bounds.
    static constexpr double minimumSoftwareBrightness = 0.1;
    static constexpr double maximumSoftwareBrightness = 1.5;

    // Whether a failed write may be covered: a brightness write of any kind (slider, hot key,
    // media key, sync) except emergency recovery, which must never leave a dimmed picture behind.
    static bool covers(const DDCWriteResult& failedResult);

    // `base` with its software brightness replaced by r x base / c, limited to 0.1 to 1.5, every
    // other field kept: c is the last confirmed `current` over `maximum`, limited to 0.05 to 1;
    // r is `requestedRawValue` over `maximum`, limited to 0 to 1. Nothing when `lastConfirmed`
    // has no usable maximum (0). A base software brightness that is not finite counts as 1.
    static std::optional<ColorAdjustment> dimmedAdjustment(const ColorAdjustment& base,
                                                           const DDCControlValue& lastConfirmed,
                                                           std::uint16_t requestedRawValue);
};

} // namespace ulvo
