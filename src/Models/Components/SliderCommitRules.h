#pragma once

#include <cstdint>
#include <optional>

#include "Models/Components/AdjustmentNudge.h"
#include "Models/Components/ValueRange.h"

namespace ulvo::slider_commit {

// Two values closer than this are the same committed value.
inline constexpr double commitTolerance = 1e-6;

// Whether committing `candidate` would repeat `reference`: closer than the tolerance, or a
// difference that is not a number.
bool repeatsCommittedValue(double reference, double candidate);

// One step from `draft`: moved by `step` in `direction`, clamped to `range`, rounded to six
// decimals (halves away from zero), so that steps never accumulate rounding noise.
double steppedValue(double draft, AdjustmentNudgeDirection direction, double step, const ValueRange& range);

// Whether the monitor's published `value` confirms the `pending` commit: at the monitor's own
// resolution (both round to the same raw value) when a maximum above 0 is known, else within the
// tolerance.
bool monitorValueConfirms(double pending, double value, std::optional<std::uint16_t> maximumRawValue);

} // namespace ulvo::slider_commit
