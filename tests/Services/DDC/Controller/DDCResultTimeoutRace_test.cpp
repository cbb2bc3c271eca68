/*
 * Checks who keeps a raced operation alive and which ending its caller sees, with the limit run
 * either by a main queue timer or by a sleep on a background pool. Each race takes a pending
 * result and gives an outcome that says whether it finished or timed out; on a time-out the
 * outcome also carries the abandoned work. Two tests use a weak token to prove that the operation
 * and the answer form no ownership cycle, and two resolve the work after or before the limit.
 */
#include "Services/DDC/Controller/DDCResultTimeoutRace.h"

#include <gtest/gtest.h>

#include <memory>

#include "Foundation/ManualClock.h"
#include "Foundation/ManualMainQueue.h"
#include "Foundation/VirtualSleeper.h"
#include "Support/ThreadSafetyLimit.h"

namespace ulvo {
namespace {

// A monitor operation that never answers, and a way to see whether anything still holds it: a
// handler on it keeps a token that lives exactly as long as the operation's own state.
struct SilentMonitorOperation {
    PendingResult<int> work;
    std::weak_ptr<int> aliveToken;

    // The handler's copy of the token is the only strong one left once the constructor returns, so
    // the weak pointer expires when the operation's state is destroyed along with its handlers.
    SilentMonitorOperation() {
        auto token = std::make_shared<int>(0);
        aliveToken = token;
        work.onResolved([token](const int&) {});
    }
};

TEST(DDCResultTimeoutRaceTest, AnAbandonedOperationThatNeverAnswersIsFreedOnceNobodyHoldsItOnTheMainQueueTimer) {
    std::weak_ptr<int> aliveToken;
    {
        ManualMainQueue queue;
        std::optional<TimeoutRaceOutcome<int>> outcome;
        {
            // The inner block drops the test's own handle before the limit passes. From then on,
            // only the race and its outcome can keep the operation alive.
            SilentMonitorOperation operation;
            aliveToken = operation.aliveToken;
            raceResultWithTimeout(operation.work, queue, 1.0).onResolved([&](const auto& value) { outcome = value; });
        }
        queue.advance(1.0);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->ending, TimeoutRaceEnding::timedOut);
        ASSERT_TRUE(outcome->abandonedWork) << "whoever waits for the operation is told about it";
        EXPECT_FALSE(aliveToken.expired()) << "the outcome still holds the abandoned operation";
    }
    // The outcome and the queue are gone by now, so a token that still lives would mean a cycle
    // between the shared states.
    EXPECT_TRUE(aliveToken.expired()) << "the operation and the answer keep each other alive";
}

TEST(DDCResultTimeoutRaceTest, AnAbandonedOperationThatNeverAnswersIsFreedOnceNobodyHoldsItOnTheSleepingTimer) {
    std::weak_ptr<int> aliveToken;
    {
        ManualClock clock;
        VirtualSleeper sleeper{clock};
        BackgroundExecutor pool{"race-leak"};
        PendingResult<TimeoutRaceOutcome<int>> answer;
        {
            SilentMonitorOperation operation;
            aliveToken = operation.aliveToken;
            answer = raceResultWithTimeout(operation.work, pool, sleeper, 1.0);
        }
        // The limit's sleep starts on a pool thread, so the test waits for it before moving the
        // clock.
        ASSERT_TRUE(sleeper.waitForBlockedCount(1, test::safety));
        clock.advance(1.0);
        const auto outcome = answer.waitFor(test::safety);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->ending, TimeoutRaceEnding::timedOut);
        // Gives up the answer's state while the pool still exists; the outcome's own hold on the
        // operation ends with the block.
        answer = PendingResult<TimeoutRaceOutcome<int>>();
    }
    EXPECT_TRUE(aliveToken.expired()) << "the operation and the answer keep each other alive";
}

TEST(DDCResultTimeoutRaceTest, AnOperationThatAnswersLateAfterBeingAbandonedIsStillReportedToItsWaiters) {
    ManualMainQueue queue;
    PendingResult<int> work;
    std::optional<TimeoutRaceOutcome<int>> outcome;
    raceResultWithTimeout(work, queue, 1.0).onResolved([&](const auto& value) { outcome = value; });
    queue.advance(1.0);
    ASSERT_TRUE(outcome && outcome->abandonedWork);
    std::optional<int> late;
    outcome->abandonedWork->onResolved([&](const int& value) { late = value; });
    // The work resolves after the limit has already answered. Its new handler must get 42, while
    // the stored outcome keeps its time-out.
    work.resolve(42);
    EXPECT_EQ(late, 42);
    EXPECT_EQ(outcome->ending, TimeoutRaceEnding::timedOut) << "a result after the answer is dropped";
}

TEST(DDCResultTimeoutRaceTest, AnOperationThatAnswersInTimeWinsEvenWhenTheCallerKeptOnlyTheHandler) {
    ManualMainQueue queue;
    PendingResult<int> work;
    std::optional<TimeoutRaceOutcome<int>> outcome;
    // The pending answer is a temporary that dies at the end of this statement, so the race itself
    // must keep the handler reachable until the work resolves.
    raceResultWithTimeout(work, queue, 1.0).onResolved([&](const auto& value) { outcome = value; });
    // The queue is never advanced here, so the limit cannot be what ends the race.
    work.resolve(7);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->ending, TimeoutRaceEnding::finished);
    EXPECT_EQ(outcome->value, 7);
    EXPECT_FALSE(outcome->abandonedWork);
}

} // namespace
} // namespace ulvo
