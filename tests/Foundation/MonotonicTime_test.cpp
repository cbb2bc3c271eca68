/*
 * Checks that seconds given as a double become monotonic deadlines and durations that are clamped
 * at both ends instead of overflowing: negative numbers and NaN count as no time, and too large
 * ones give the maximum.
 */
#include "Foundation/MonotonicTime.h"

#include <gtest/gtest.h>

#include <limits>

namespace ulvo {
namespace {

using namespace std::chrono;

TEST(MonotonicTimeTest, TurnsSecondsIntoDeadlinesWithoutOverflow) {
    const MonotonicInstant start(hours(1000));
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double seconds;
        MonotonicInstant expected;
    } cases[] = {
        {0.2, start + milliseconds(200)},
        {4, start + seconds(4)},
        {0, start},
        {-1, start},
        {std::numeric_limits<double>::quiet_NaN(), start},
        {infinity, MonotonicInstant::max()},
        {1e300, MonotonicInstant::max()},
        // Just beyond what is left before the largest instant.
        {duration<double>(MonotonicInstant::max() - start).count() + 1, MonotonicInstant::max()},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(deadlineAfter(start, testCase.seconds), testCase.expected) << testCase.seconds;
    }
    // One second is left before the largest instant and two are asked for.
    EXPECT_EQ(deadlineAfter(MonotonicInstant::max() - seconds(1), 2), MonotonicInstant::max());
    // With a start before the epoch, the distance to the largest instant does not itself fit the
    // duration type, so computing max() - start here would overflow.
    EXPECT_EQ(deadlineAfter(MonotonicInstant(-hours(1)), infinity), MonotonicInstant::max());
    // A negative start still adds up normally: -1 h + 7200 s = 1 h.
    EXPECT_EQ(deadlineAfter(MonotonicInstant(-hours(1)), 7200), MonotonicInstant(hours(1)));
}

TEST(MonotonicTimeTest, ClampsDurations) {
    EXPECT_EQ(durationFromSeconds(0.08), milliseconds(80));
    EXPECT_EQ(durationFromSeconds(-0.5), MonotonicDuration::zero());
    EXPECT_EQ(durationFromSeconds(std::numeric_limits<double>::quiet_NaN()), MonotonicDuration::zero());
    EXPECT_EQ(durationFromSeconds(std::numeric_limits<double>::infinity()), MonotonicDuration::max());
}

} // namespace
} // namespace ulvo
