/*
 * Does the arithmetic that keeps displays matched when brightness is copied between them. The
 * three functions that take offsets for use, and the one that filters them for saving, share
 * limitedOffset, so the same limits apply everywhere.
 */
#include "Models/ColorOutput/BrightnessSyncCalibration.h"

#include <algorithm>
#include <cmath>

#include "Foundation/FixedPointText.h"

namespace ulvo {
namespace {

// The finite test comes first because std::clamp hands NaN back unchanged and would turn an
// infinity into a full 0.3 offset.
double limitedOffset(double offset) {
    if (!std::isfinite(offset)) {
        return 0;
    }
    return std::clamp(offset, -BrightnessSyncCalibration::maximumOffset, BrightnessSyncCalibration::maximumOffset);
}

} // namespace

double BrightnessSyncCalibration::clampedOffset(double offset) {
    return limitedOffset(offset);
}

std::map<std::string, double> BrightnessSyncCalibration::sanitizedOffsets(
    const std::map<std::string, double>& offsets) {
    std::map<std::string, double> cleaned;
    for (const auto& [key, offset] : offsets) {
        if (key.empty() || !std::isfinite(offset)) {
            continue;
        }
        const double limited = limitedOffset(offset);
        if (std::abs(limited) <= negligibleOffset) {
            continue;
        }
        cleaned.emplace(key, limited);
    }
    return cleaned;
}

double BrightnessSyncCalibration::targetNormalizedValue(double sourceNormalizedValue, double sourceOffset,
                                                        double targetOffset) {
    const double source = std::isfinite(sourceNormalizedValue) ? std::clamp(sourceNormalizedValue, 0.0, 1.0) : 1.0;
    // Source 0.8 with offsets 0.1 and -0.05 gives 0.65; source 0.1 with offsets 0.3 and 0 gives
    // -0.2, raised to 0.05.
    const double value = (source - limitedOffset(sourceOffset)) + limitedOffset(targetOffset);
    return std::clamp(value, minimumTarget, 1.0);
}

std::string BrightnessSyncCalibration::offsetPercentText(double offset) {
    // "%+.0f" without the locale.
    std::string text = fixedPointText(limitedOffset(offset) * 100, 0);
    if (text.front() != '-') {
        text.insert(text.begin(), '+');
    }
    return text + "%p";
}

} // namespace ulvo
