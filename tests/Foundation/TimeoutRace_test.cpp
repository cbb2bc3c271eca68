/*
 * Tests a race between background work and a time-out that gives one outcome: finished, timed out
 * or cancelled. When work already under way loses, the outcome also carries a pending result that
 * later delivers its value. Work and timer sleep on virtual sleepers sharing one clock, so a
 * typical test starts the race, waits until both are blocked, then moves the clock or cancels, and
 * reads the answer.
 */
#include "Foundation/TimeoutRace.h"

#include "Foundation/ManualMainQueue.h"
#include "Foundation/VirtualSleeper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <vector>

namespace ulvo {
namespace {

constexpr auto raceSafety = std::chrono::seconds(10);

// A transaction that takes `seconds` of virtual time and then returns `value`.
std::function<int()> transaction(Sleeper& sleeper, double seconds, int value, std::atomic<int>* starts = nullptr) {
    // The sleeper and the counter are not copied, so both must outlive the work. No token goes to
    // sleep(), so the work cannot be cancelled and returns its value once its time is up.
    return [&sleeper, seconds, value, starts] {
        if (starts) {
            ++*starts;
        }
        sleeper.sleep(seconds);
        return value;
    };
}

class TimeoutRaceTest : public ::testing::Test {
protected:
    // Lets every sleep end, so that the pool can shut down even after a
    // failed check left work blocked.
    void TearDown() override { clock.advance(std::numeric_limits<double>::infinity()); }

    ManualClock clock;
    ManualMainQueue mainQueue{clock};
    // The work and the time-out sleep on separate sleepers, so a test can
    // tell which of the two is still blocked.
    VirtualSleeper workSleeper{clock};
    VirtualSleeper timerSleeper{clock};
    // Members are destroyed in reverse order, so the pool, declared last, goes before the sleepers
    // and the clock that its work refers to.
    BackgroundExecutor pool{"race"};
};

TEST_F(TimeoutRaceTest, WorkThatEndsInTimeWinsAndStopsTheTimer) {
    // The work needs 1 s and the limit is 4 s. Advancing by 1 s leaves the timer 3 s short, so its
    // blocked count can drop to zero only through cancellation.
    const auto answer = raceWithTimeout<int>(pool, timerSleeper, 4, transaction(workSleeper, 1, 42));
    ASSERT_TRUE(workSleeper.waitForBlockedCount(1, raceSafety));
    ASSERT_TRUE(timerSleeper.waitForBlockedCount(1, raceSafety));

    clock.advance(1);
    const auto outcome = answer.waitFor(raceSafety);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->ending, TimeoutRaceEnding::finished);
    EXPECT_EQ(outcome->value, 42);
    EXPECT_FALSE(outcome->abandonedWork.has_value());
    EXPECT_TRUE(timerSleeper.waitForBlockedCount(0, raceSafety)) << "the time-out's sleep is cancelled, not waited out";
}

TEST_F(TimeoutRaceTest, TimeOutWinsAndTheAbandonedWorkReportsItsEndOnce) {
    // As a service uses it: answers and the later end both go to the main
    // thread.
    std::vector<TimeoutRaceOutcome<int>> answers;
    std::vector<int> abandonedEnds;
    const auto answer = raceWithTimeout<int>(pool, timerSleeper, 4, transaction(workSleeper, 10, 7));
    // This callback may run on a background thread, so it leaves the vectors alone and posts a
    // copy of the outcome. They change only when the test thread runs the queue.
    answer.onResolved([&](const TimeoutRaceOutcome<int>& outcome) {
        mainQueue.post([&, outcome] {
            answers.push_back(outcome);
            if (outcome.abandonedWork) {
                outcome.abandonedWork->onResolved(
                    [&](const int& value) { mainQueue.post([&, value] { abandonedEnds.push_back(value); }); });
            }
        });
    });
    ASSERT_TRUE(workSleeper.waitForBlockedCount(1, raceSafety));
    ASSERT_TRUE(timerSleeper.waitForBlockedCount(1, raceSafety));

    // Advancing the queue also moves the clock it was built on, and so the sleepers' time. 3.9 s
    // is short of the 4 s limit, and the next 0.1 s reaches it.
    mainQueue.advance(3.9);
    EXPECT_TRUE(answers.empty());
    mainQueue.advance(0.1);
    // After the advance a background thread still has to wake and post, so the queue is run until
    // the answer arrives.
    ASSERT_TRUE(mainQueue.runUntil([&] { return !answers.empty(); }, raceSafety));
    EXPECT_EQ(answers.front().ending, TimeoutRaceEnding::timedOut);
    EXPECT_FALSE(answers.front().value.has_value());
    ASSERT_TRUE(answers.front().abandonedWork.has_value());
    EXPECT_FALSE(answers.front().abandonedWork->isResolved());
    EXPECT_EQ(workSleeper.blockedCount(), 1U) << "the work is abandoned, not cancelled";

    // 4 s have passed, and 6 s more complete the 10 s that the work takes.
    mainQueue.advance(6);
    ASSERT_TRUE(mainQueue.runUntil([&] { return !abandonedEnds.empty(); }, raceSafety));
    EXPECT_EQ(abandonedEnds, (std::vector<int>{7}));
    EXPECT_EQ(answers.size(), 1U) << "the caller is answered exactly once";
    EXPECT_EQ(answer.result()->ending, TimeoutRaceEnding::timedOut) << "the late result does not replace the answer";
    // Nothing else is on its way.
    pool.shutdown();
    // With the pool shut down, its work can post nothing more, so an empty queue here rules out a
    // second answer.
    EXPECT_EQ(mainQueue.runUntilIdle(), 0U);
    EXPECT_EQ(answers.size(), 1U);
    EXPECT_EQ(abandonedEnds.size(), 1U);
}

TEST_F(TimeoutRaceTest, TheCallersCancellationAnswersAtOnceAndAbandonsTheWork) {
    CancellationToken cancellation;
    const auto answer = raceWithTimeout<int>(pool, timerSleeper, 4, transaction(workSleeper, 10, 9), cancellation);
    ASSERT_TRUE(workSleeper.waitForBlockedCount(1, raceSafety));
    ASSERT_TRUE(timerSleeper.waitForBlockedCount(1, raceSafety));

    // The answer is resolved inside cancel(), so it is checked without waiting. The timer's thread
    // needs a moment to wake, so its count is waited for.
    cancellation.cancel();
    ASSERT_TRUE(answer.isResolved()) << "answered on the cancelling thread";
    EXPECT_EQ(answer.result()->ending, TimeoutRaceEnding::cancelled);
    EXPECT_TRUE(timerSleeper.waitForBlockedCount(0, raceSafety));
    EXPECT_EQ(workSleeper.blockedCount(), 1U);

    // The work goes on after the cancellation, and its value 9 arrives through abandonedWork
    // without changing the answer.
    clock.advance(10);
    EXPECT_EQ(answer.result()->abandonedWork->waitFor(raceSafety), 9);
    EXPECT_EQ(answer.result()->ending, TimeoutRaceEnding::cancelled);
}

TEST_F(TimeoutRaceTest, StartsNothingWhenItCannotRunToItsEnd) {
    std::atomic<int> starts{0};
    CancellationToken cancelled;
    cancelled.cancel();
    // The token is cancelled before the race begins, so the work is not started and there is
    // nothing to abandon.
    const auto refusedByToken =
        raceWithTimeout<int>(pool, timerSleeper, 4, transaction(workSleeper, 1, 1, &starts), cancelled);
    ASSERT_TRUE(refusedByToken.isResolved());
    EXPECT_EQ(refusedByToken.result()->ending, TimeoutRaceEnding::cancelled);
    EXPECT_FALSE(refusedByToken.result()->abandonedWork.has_value());

    // A pool that has shut down takes no work. The race then answers as cancelled at once instead
    // of leaving the caller waiting.
    BackgroundExecutor closed("closed");
    closed.shutdown();
    const auto refusedByPool = raceWithTimeout<int>(closed, timerSleeper, 4, transaction(workSleeper, 1, 1, &starts));
    ASSERT_TRUE(refusedByPool.isResolved());
    EXPECT_EQ(refusedByPool.result()->ending, TimeoutRaceEnding::cancelled);
    EXPECT_FALSE(refusedByPool.result()->abandonedWork.has_value());

    pool.shutdown();
    EXPECT_EQ(starts.load(), 0);
}

TEST_F(TimeoutRaceTest, AZeroTimeOutStillGivesOneAnswer) {
    std::atomic<int> answers{0};
    // A limit of zero is over without any advance of the clock, while the work needs 1 s, so the
    // time-out wins.
    const auto answer = raceWithTimeout<int>(pool, timerSleeper, 0, transaction(workSleeper, 1, 5));
    answer.onResolved([&](const TimeoutRaceOutcome<int>&) { ++answers; });
    const auto outcome = answer.waitFor(raceSafety);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->ending, TimeoutRaceEnding::timedOut);
    // The answer may come before the work has begun to sleep. Advancing too early would put its
    // deadline at 2 s and leave it blocked.
    ASSERT_TRUE(workSleeper.waitForBlockedCount(1, raceSafety));
    clock.advance(1);
    EXPECT_EQ(outcome->abandonedWork->waitFor(raceSafety), 5);
    pool.shutdown();
    EXPECT_EQ(answers.load(), 1);
}

} // namespace
} // namespace ulvo
