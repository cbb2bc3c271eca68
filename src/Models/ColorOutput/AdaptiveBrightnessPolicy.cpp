#include "Models/ColorOutput/AdaptiveBrightnessPolicy.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace ulvo {

std::optional<double> AdaptiveBrightnessPolicy::targetValue(double reading, Date at) {
    // A reading that is not finite says nothing about the panel; taking it would spread a
    // meaningless level to every display and poison the deadband for the readings after it.
    if (!std::isfinite(reading)) {
        return std::nullopt;
    }
    const double value = std::clamp(reading, 0.0, 1.0);
    if (lastAppliedValue && std::abs(value - *lastAppliedValue) < deadband) {
        return std::nullopt;
    }
    if (lastAppliedAt) {
        const double elapsed = std::chrono::duration<double>(at - *lastAppliedAt).count();
        if (elapsed < minimumInterval) {
            return std::nullopt;
        }
    }
    lastAppliedValue = value;
    lastAppliedAt = at;
    return value;
}

} // namespace ulvo
