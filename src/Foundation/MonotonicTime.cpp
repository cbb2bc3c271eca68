#include "Foundation/MonotonicTime.h"

#include <cmath>
#include <cstdint>

namespace ulvo {

namespace {

constexpr double ticksPerSecond =
    static_cast<double>(MonotonicDuration::period::den) / static_cast<double>(MonotonicDuration::period::num);

// The number of ticks in `seconds`, or nothing when it is not below `limit`.
bool ticksBelow(double seconds, MonotonicDuration::rep limit, MonotonicDuration::rep& ticks) {
    const double wanted = seconds * ticksPerSecond;
    // `limit` as a double may round up; the comparison keeps `wanted` below
    // 2^63 so that the conversion below is defined, and the second check
    // catches what the rounding let through.
    if (!(wanted < static_cast<double>(limit))) {
        return false;
    }
    ticks = static_cast<MonotonicDuration::rep>(wanted);
    return ticks < limit;
}

} // namespace

MonotonicDuration durationFromSeconds(double seconds) {
    if (!(seconds > 0)) {
        return MonotonicDuration::zero();
    }
    MonotonicDuration::rep ticks = 0;
    if (!ticksBelow(seconds, MonotonicDuration::max().count(), ticks)) {
        return MonotonicDuration::max();
    }
    return MonotonicDuration(ticks);
}

MonotonicInstant deadlineAfter(MonotonicInstant start, double seconds) {
    if (!(seconds > 0)) {
        return start;
    }
    // From an instant before the clock's epoch any duration fits.
    const auto room = start.time_since_epoch().count() < 0 ? MonotonicDuration::max().count()
                                                           : (MonotonicInstant::max() - start).count();
    MonotonicDuration::rep ticks = 0;
    if (!ticksBelow(seconds, room, ticks)) {
        return MonotonicInstant::max();
    }
    return start + MonotonicDuration(ticks);
}

} // namespace ulvo
