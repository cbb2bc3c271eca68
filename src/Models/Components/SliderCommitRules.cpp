/*
 * Pure numeric rules for telling whether two slider values count as the same and for computing a
 * nudge.
 */
#include "Models/Components/SliderCommitRules.h"

#include <cmath>

namespace ulvo::slider_commit {

bool repeatsCommittedValue(double reference, double candidate) {
    const double difference = std::abs(reference - candidate);
    return std::isnan(difference) || difference < commitTolerance;
}

double steppedValue(double draft, AdjustmentNudgeDirection direction, double step, const ValueRange& range) {
    double candidate = direction == AdjustmentNudgeDirection::decrement ? draft - step : draft + step;
    candidate = std::max(range.lower, candidate);
    candidate = std::min(range.upper, candidate);
    // Rounding removes binary noise: 0.1 + 0.2 is stored as 0.30000000000000004 and becomes 0.3.
    return std::round(candidate * 1'000'000) / 1'000'000;
}

bool monitorValueConfirms(double pending, double value, std::optional<std::uint16_t> maximumRawValue) {
    if (maximumRawValue && *maximumRawValue != 0) {
        const double maximum = *maximumRawValue;
        // With a maximum of 100, 0.504 and 0.5 both round to 50 and match; the tolerance alone
        // would reject them.
        return std::round(pending * maximum) == std::round(value * maximum);
    }
    return std::abs(pending - value) < commitTolerance;
}

} // namespace ulvo::slider_commit
