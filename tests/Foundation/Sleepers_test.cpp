/*
 * Tests two sleepers, one that follows a clock moved by hand and one that uses real time, along
 * with that clock. Blocking sleeps run on a helper thread that reports its start and its result
 * through pending results, which leaves the test thread free to advance the clock or cancel a
 * token. With virtual time, a test first waits until the expected number of sleeps is blocked,
 * because a sleep that began after the advance would count from the later time.
 */
#include "Foundation/PendingResult.h"
#include "Foundation/Sleeper.h"
#include "Foundation/VirtualSleeper.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <vector>

namespace ulvo {
namespace {

using namespace std::chrono;

// A limit in real time for waits that should end much sooner, so that a hang shows up as a failed
// check.
constexpr auto sleeperSafety = seconds(10);

// Sleeps on a thread of its own; the result arrives when the sleep ends.
class SleepingThread {
public:
    // The sleeper is captured by reference and has to outlive the thread, so tests declare it
    // first. The token is captured by value, yet cancelling the test's own token still ends the
    // sleep.
    SleepingThread(Sleeper& sleeper, double seconds, CancellationToken token = CancellationToken()) {
        thread_ = std::thread([this, &sleeper, seconds, token] {
            started_.resolve(true);
            result_.resolve(sleeper.sleep(seconds, token));
        });
    }
    // The join blocks until the sleep has ended, so the sleep must be released or cancelled before
    // this object goes out of scope.
    ~SleepingThread() { thread_.join(); }

    const PendingResult<SleepResult>& result() const { return result_; }
    // Resolved just before the thread begins to sleep.
    const PendingResult<bool>& started() const { return started_; }

private:
    PendingResult<bool> started_;
    PendingResult<SleepResult> result_;
    std::thread thread_;
};

TEST(ManualClockTest, MovesBothReadingsOnlyForward) {
    const Date start(seconds(1797051600));
    ManualClock clock(start);
    EXPECT_EQ(clock.now(), start);
    const auto monotonicStart = clock.monotonicNow();
    clock.advance(1.25);
    EXPECT_EQ(clock.now(), start + milliseconds(1250));
    EXPECT_EQ(clock.monotonicNow() - monotonicStart, milliseconds(1250));
    for (const double ignored : {-1.0, 0.0, std::numeric_limits<double>::quiet_NaN()}) {
        clock.advance(ignored);
    }
    // This target is 1.25 s behind the current reading by now, and the clock must not turn back to
    // it.
    clock.advanceTo(monotonicStart);
    EXPECT_EQ(clock.now(), start + milliseconds(1250));
    EXPECT_EQ(ManualClock().now(), Date(seconds(1767225600)));
}

TEST(VirtualSleeperTest, ReleasesEachSleepWhenTimeReachesItsDeadline) {
    ManualClock clock;
    VirtualSleeper sleeper(clock);
    SleepingThread one(sleeper, 1);
    SleepingThread three(sleeper, 3);
    SleepingThread two(sleeper, 2);
    ASSERT_TRUE(sleeper.waitForBlockedCount(3, sleeperSafety));

    // 0.999 s stops just short of the first deadline, and 0.001 s more reaches it and releases
    // that sleep alone. The later advance of 5 s brings the total to 6 s, past the deadlines at 2
    // s and 3 s, and releases both together.
    clock.advance(0.999);
    EXPECT_EQ(sleeper.blockedCount(), 3U);
    clock.advance(0.001);
    EXPECT_EQ(sleeper.blockedCount(), 2U) << "released on the advance itself, before the thread wakes";
    EXPECT_EQ(one.result().waitFor(sleeperSafety), SleepResult::elapsed);
    EXPECT_FALSE(two.result().isResolved());

    clock.advance(5);
    EXPECT_EQ(sleeper.blockedCount(), 0U);
    EXPECT_EQ(two.result().waitFor(sleeperSafety), SleepResult::elapsed);
    EXPECT_EQ(three.result().waitFor(sleeperSafety), SleepResult::elapsed);
}

TEST(VirtualSleeperTest, CancellationEndsASleepEarly) {
    ManualClock clock;
    VirtualSleeper sleeper(clock);
    VirtualSleeper otherSleeper(clock);
    CancellationToken token;
    // No advance in this test reaches the end of an infinite sleep, so its token has to end it.
    SleepingThread cancelled(sleeper, std::numeric_limits<double>::infinity(), token);
    SleepingThread untouched(otherSleeper, 1);
    ASSERT_TRUE(sleeper.waitForBlockedCount(1, sleeperSafety));
    ASSERT_TRUE(otherSleeper.waitForBlockedCount(1, sleeperSafety));

    token.cancel();
    EXPECT_EQ(cancelled.result().waitFor(sleeperSafety), SleepResult::cancelled);
    EXPECT_EQ(sleeper.blockedCount(), 0U);
    EXPECT_EQ(otherSleeper.blockedCount(), 1U) << "each sleeper counts only its own waits";
    clock.advance(1);
    EXPECT_EQ(untouched.result().waitFor(sleeperSafety), SleepResult::elapsed);
}

TEST(SleepersTest, ReturnAtOnceWhenThereIsNothingToWaitFor) {
    ManualClock clock;
    VirtualSleeper virtualSleeper(clock);
    SystemSleeper systemSleeper;
    const struct {
        const char* name;
        double seconds;
        bool cancelled;
        SleepResult expected;
    } cases[] = {
        {"zero", 0, false, SleepResult::elapsed},
        {"negative", -3, false, SleepResult::elapsed},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), false, SleepResult::elapsed},
        {"already cancelled", 3600, true, SleepResult::cancelled},
        {"already cancelled, endless", std::numeric_limits<double>::infinity(), true, SleepResult::cancelled},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        CancellationToken token;
        if (testCase.cancelled) {
            token.cancel();
        }
        // These calls block the test thread itself, and nobody else would move the virtual clock,
        // so a sleeper that began to wait here would hang the test.
        EXPECT_EQ(virtualSleeper.sleep(testCase.seconds, token), testCase.expected);
        EXPECT_EQ(systemSleeper.sleep(testCase.seconds, token), testCase.expected);
    }
    EXPECT_EQ(virtualSleeper.blockedCount(), 0U);
}

TEST(SystemSleeperTest, CancellationEndsALongSleep) {
    SystemSleeper sleeper;
    // 1e300 is finite but far too large for a 64-bit tick count, so a deadline computed from it
    // directly would overflow.
    for (const double seconds : {3600.0, std::numeric_limits<double>::infinity(), 1e300}) {
        SCOPED_TRACE(seconds);
        CancellationToken token;
        SleepingThread thread(sleeper, seconds, token);
        // The start is reported just before sleep() is called, so the cancellation may arrive
        // before or during the sleep. Both must end as cancelled.
        ASSERT_TRUE(thread.started().waitFor(sleeperSafety));
        token.cancel();
        EXPECT_EQ(thread.result().waitFor(sleeperSafety), SleepResult::cancelled);
    }
}

} // namespace
} // namespace ulvo
