/*
 * Limits brightness slider values and words the percentage that was applied.
 */
#include "Models/Brightness/HardwareBrightnessRules.h"

#include <algorithm>
#include <cmath>

namespace ulvo::HardwareBrightnessRules {

double sliderValue(double requested) {
    if (!std::isfinite(requested)) return 1.0;
    return std::clamp(requested, minimumSliderBrightness, 1.0);
}

std::string appliedMessage(double written) {
    // The finite test must come first: clamp passes NaN through, and converting NaN to an integer
    // is undefined.
    const double percent = std::isfinite(written) ? std::clamp(written, 0.0, 1.0) * 100 : 100;
    // Binary fractions put 0.29 x 100 at 28.999999999999996; a user set 29.
    const auto whole = static_cast<long>(std::floor(percent + 1e-9));
    return "모니터 밝기 " + std::to_string(whole) + "% 적용됨";
}

} // namespace ulvo::HardwareBrightnessRules
