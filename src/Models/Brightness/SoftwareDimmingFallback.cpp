/*
 * Decides whether a failed brightness write may be covered by software dimming, and computes the
 * dimmed adjustment from the display's own one.
 */
#include "Models/Brightness/SoftwareDimmingFallback.h"

#include <algorithm>
#include <cmath>

namespace ulvo {

bool SoftwareDimmingFallback::covers(const DDCWriteResult& failedResult) {
    return failedResult.key.code == DDCVCPCode::brightness &&
           failedResult.kind != DDCWriteRequestKind::emergencyRecovery;
}

std::optional<ColorAdjustment> SoftwareDimmingFallback::dimmedAdjustment(const ColorAdjustment& base,
                                                                         const DDCControlValue& lastConfirmed,
                                                                         std::uint16_t requestedRawValue) {
    if (lastConfirmed.maximum == 0) return std::nullopt;
    // Held as a double so that the divisions below keep their fractions.
    const double maximum = lastConfirmed.maximum;
    const double current = std::clamp(lastConfirmed.current / maximum, minimumCurrentFraction, 1.0);
    const double requested = std::clamp(requestedRawValue / maximum, 0.0, 1.0);
    const double baseBrightness = std::isfinite(base.softwareBrightness) ? base.softwareBrightness : 1.0;

    ColorAdjustment dimmed = base;
    // With maximum 100, confirmed 80, requested 20 and base 1.0 this gives 0.2 x 1.0 / 0.8 = 0.25.
    // Requested 2 with confirmed 50 gives 0.04, which is raised to 0.1.
    dimmed.softwareBrightness =
        std::clamp(requested * baseBrightness / current, minimumSoftwareBrightness, maximumSoftwareBrightness);
    return dimmed;
}

} // namespace ulvo
