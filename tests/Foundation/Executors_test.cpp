/*
 * Checks that the serial executor runs tasks one by one on its own thread, that the background
 * executor runs them side by side up to a thread limit, and that both finish queued work on
 * shutdown and refuse new work after it. PendingResult values act as gates between the test and
 * its tasks: one side waits until the other resolves. Tasks refer to locals of the test, so each
 * test waits for their results or shuts the executor down before it reads what they wrote.
 */
#include "Foundation/BackgroundExecutor.h"
#include "Foundation/PendingResult.h"
#include "Foundation/SerialExecutor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ulvo {
namespace {

// Upper limit for each wait, so that a deadlock ends in a failed expectation instead of a test
// that hangs.
constexpr auto executorSafety = std::chrono::seconds(10);

TEST(SerialExecutorTest, RunsTasksOneAtATimeInOrderOnItsOwnThread) {
    SerialExecutor lane("ulvo.brightness-io.3");
    EXPECT_EQ(lane.label(), "ulvo.brightness-io.3");
    EXPECT_FALSE(lane.isCurrent());

    constexpr int producerCount = 4;
    constexpr int tasksPerProducer = 100;
    // One list per producer, because order is promised only among tasks queued by the same thread;
    // the four producers mix freely.
    std::vector<std::vector<int>> order(producerCount);
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    std::atomic<bool> offLane{false};
    std::vector<std::thread> producers;
    for (int producer = 0; producer < producerCount; ++producer) {
        producers.emplace_back([&, producer] {
            for (int index = 0; index < tasksPerProducer; ++index) {
                EXPECT_TRUE(lane.execute([&, producer, index] {
                    // The count is back at 0 between tasks, so any value other than 1 here means
                    // that two tasks ran at once.
                    if (++running != 1) {
                        overlapped = true;
                    }
                    if (!lane.isCurrent()) {
                        offLane = true;
                    }
                    // Only the lane touches this, so no lock: a second thread
                    // here is a data race the sanitizer reports as well.
                    order[static_cast<std::size_t>(producer)].push_back(index);
                    --running;
                }));
            }
        });
    }
    // The producers must be done before the shutdown, or their later execute calls would be
    // refused.
    for (auto& producer : producers) {
        producer.join();
    }
    // Waits for all 400 tasks, which is what makes it sound to read the lists below without a
    // lock.
    lane.shutdown();
    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(offLane);
    for (const auto& sequence : order) {
        ASSERT_EQ(sequence.size(), static_cast<std::size_t>(tasksPerProducer))
            << "every queued task ran before shutdown returned";
        for (int index = 0; index < tasksPerProducer; ++index) {
            EXPECT_EQ(sequence[static_cast<std::size_t>(index)], index);
        }
    }
}

TEST(SerialExecutorTest, RefusesTasksAfterShutdown) {
    SerialExecutor lane("lane");
    lane.shutdown();
    bool ran = false;
    EXPECT_FALSE(lane.execute([&] { ran = true; }));
    lane.shutdown();
    EXPECT_FALSE(ran);
}

TEST(SerialExecutorTest, CanBeShutDownAndDestroyedFromItsOwnTask) {
    auto lane = std::make_unique<SerialExecutor>("lane");
    const PendingResult<bool> go;
    const PendingResult<bool> queuedRan;
    const PendingResult<bool> refused;
    lane->execute([&] {
        // Holds the lane until the second task is queued. Otherwise the shutdown could come first
        // and refuse that task, or the lane could be gone while the test still calls it.
        go.waitFor(executorSafety);
        lane->shutdown(); // must not wait for itself
        const bool wasRefused = !lane->execute([] {});
        // Destroys the executor on its own thread, from within a running task. The answer was
        // saved in a local first, since lane is null from here on.
        lane.reset();
        refused.resolve(wasRefused);
    });
    // Queued before the shutdown began, so it still runs.
    lane->execute([&] { queuedRan.resolve(true); });
    go.resolve(true);
    EXPECT_EQ(refused.waitFor(executorSafety), true);
    EXPECT_EQ(queuedRan.waitFor(executorSafety), true);
}

// With a single thread the first task would wait out the full limit and resolve false, as the
// second could not start.
TEST(BackgroundExecutorTest, RunsBlockingTasksSideBySide) {
    BackgroundExecutor pool("pool", 4);
    // Each task waits for the other: only finishes when both run at once.
    const PendingResult<bool> firstArrived;
    const PendingResult<bool> secondArrived;
    const PendingResult<bool> firstDone;
    const PendingResult<bool> secondDone;
    pool.execute([&] {
        firstArrived.resolve(true);
        firstDone.resolve(secondArrived.waitFor(executorSafety).has_value());
    });
    pool.execute([&] {
        secondArrived.resolve(true);
        secondDone.resolve(firstArrived.waitFor(executorSafety).has_value());
    });
    EXPECT_EQ(firstDone.waitFor(executorSafety), true);
    EXPECT_EQ(secondDone.waitFor(executorSafety), true);
}

TEST(BackgroundExecutorTest, KeepsToItsThreadLimitAndRunsTheRestLater) {
    BackgroundExecutor pool("pool", 2);
    const PendingResult<bool> release;
    std::atomic<int> blockedRuns{0};
    std::mutex mutex;
    std::vector<int> finished;
    for (int index = 0; index < 5; ++index) {
        pool.execute([&, index] {
            // Two tasks stop at the gate and three stay queued. One resolve is enough for all
            // five, as the later ones find the gate already open.
            ++blockedRuns;
            release.waitFor(executorSafety);
            // Both threads append to the list. The test itself reads it without the lock, but only
            // after shutdown.
            std::lock_guard lock(mutex);
            finished.push_back(index);
        });
    }
    EXPECT_EQ(pool.threadCount(), 2U);
    release.resolve(true);
    pool.shutdown();
    EXPECT_EQ(blockedRuns.load(), 5);
    EXPECT_EQ(finished.size(), 5U) << "shutdown lets every queued task run";
    EXPECT_FALSE(pool.execute([] {}));
    // The count stays at 2 after shutdown: it tells how many threads were started, not how many
    // still run.
    EXPECT_EQ(pool.threadCount(), 2U);
}

TEST(BackgroundExecutorTest, CanBeShutDownFromOneOfItsThreads) {
    auto pool = std::make_unique<BackgroundExecutor>("pool", 2);
    const PendingResult<bool> go;
    const PendingResult<bool> queuedRan;
    const PendingResult<bool> refused;
    pool->execute([&] {
        // Keeps the pool alive and open until the test has queued its second task, which may then
        // run on the other thread before, during or after the shutdown call.
        go.waitFor(executorSafety);
        pool->shutdown(); // must not wait for its own thread
        const bool wasRefused = !pool->execute([] {});
        pool.reset();
        refused.resolve(wasRefused);
    });
    pool->execute([&] { queuedRan.resolve(true); });
    go.resolve(true);
    EXPECT_EQ(refused.waitFor(executorSafety), true);
    EXPECT_EQ(queuedRan.waitFor(executorSafety), true);
}

} // namespace
} // namespace ulvo
