#pragma once

#include <chrono>

namespace ulvo {

// A reading of a clock that never jumps: time-outs, spacing and elapsed times
// are measured on it, never on the wall clock.
using MonotonicInstant = std::chrono::steady_clock::time_point;
using MonotonicDuration = std::chrono::steady_clock::duration;

// Durations travel through the system as seconds in a double (0.2 s, 4 s).
// NaN, zero and negative values mean "no wait"; values too large for the clock
// saturate at the largest duration, which callers treat as "never".
MonotonicDuration durationFromSeconds(double seconds);

// `start` plus `seconds`, saturating at MonotonicInstant::max() instead of
// overflowing.
MonotonicInstant deadlineAfter(MonotonicInstant start, double seconds);

} // namespace ulvo
