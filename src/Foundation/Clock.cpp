/*
 * Reads civil time from system_clock and monotonic time from steady_clock.
 */
#include "Foundation/Clock.h"

namespace ulvo {

Date SystemClock::now() const {
    return std::chrono::system_clock::now();
}

MonotonicInstant SystemClock::monotonicNow() const {
    return std::chrono::steady_clock::now();
}

} // namespace ulvo
