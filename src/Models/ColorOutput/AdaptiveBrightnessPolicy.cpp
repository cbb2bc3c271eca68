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
        // The distance counts both ways: a clock set back must not hold every target off until it
        // has caught up with the last one again.
        const auto distance = at >= *lastAppliedAt ? at - *lastAppliedAt : *lastAppliedAt - at;
        if (std::chrono::duration<double>(distance).count() < minimumInterval) {
            return std::nullopt;
        }
    }
    lastAppliedValue = value;
    lastAppliedAt = at;
    return value;
}

} // namespace ulvo
