/*
 * Checks a task queue whose run() blocks the calling thread and works through posted tasks until
 * stop() is called. Two tests run the loop on the test thread, so a stop has to be requested
 * beforehand or by a queued task, or run() would not return. The other two use a helper that runs
 * the loop on its own thread and waits for it when destroyed, so they read their results after the
 * helper's scope has closed.
 */
#include "Foundation/RunLoopMainQueue.h"

#include "Foundation/PendingResult.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace ulvo {
namespace {

using namespace std::chrono;

// Runs the loop on its own thread and stops it should the test hang, so a
// fault fails the test instead of blocking the whole run.
class RunningLoop {
public:
    // The thread starts in the constructor body, when returned_ already exists, because its lambda
    // resolves that member.
    explicit RunningLoop(RunLoopMainQueue& queue) : queue_(queue) {
        thread_ = std::thread([this] {
            queue_.run();
            returned_.resolve(true);
        });
    }
    // Waits up to ten seconds for run() to return, then records a failure and requests the stop
    // itself. The join is needed on both paths, since destroying a joinable std::thread terminates
    // the process.
    ~RunningLoop() {
        if (!returned_.waitFor(seconds(10))) {
            ADD_FAILURE() << "the run loop did not return";
            queue_.stop();
        }
        thread_.join();
    }

private:
    RunLoopMainQueue& queue_;
    PendingResult<bool> returned_;
    std::thread thread_;
};

TEST(RunLoopMainQueueTest, RunsTasksInOrderUntilStopped) {
    RunLoopMainQueue queue;
    std::vector<std::string> log;
    queue.post([&] { log.push_back("a"); });
    queue.postAfter(0, [&] { log.push_back("b"); });
    queue.post([&] {
        log.push_back("c");
        queue.post([&] { log.push_back("posted by a task"); });
        // The current task still runs to its end after the stop, but the tasks it posts before and
        // after this call both stay queued.
        queue.stop();
        queue.post([&] { log.push_back("after stop"); });
    });
    queue.run();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));

    // What was left runs in the next run.
    queue.post([&] { queue.stop(); });
    queue.run();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "posted by a task", "after stop"}));
}

TEST(RunLoopMainQueueTest, AStopBeforeRunIsNotLost) {
    RunLoopMainQueue queue;
    bool ran = false;
    // The next run() uses up this stop and returns without running the task. The run after that
    // finds the task still queued.
    queue.stop();
    queue.post([&] { ran = true; });
    queue.run();
    EXPECT_FALSE(ran);
    queue.post([&] { queue.stop(); });
    queue.run();
    EXPECT_TRUE(ran);
}

TEST(RunLoopMainQueueTest, WakesForPostsFromOtherThreadsAndRunsThemOnItsThread) {
    RunLoopMainQueue queue;
    std::atomic<bool> ranOnLoopThread{false};
    std::atomic<bool> testThreadIsCurrent{true};
    PendingResult<bool> loopIsIdle;
    queue.post([&] { loopIsIdle.resolve(true); });
    {
        RunningLoop loop(queue);
        // Once this first task has run, the loop is known to be live on the other thread when
        // isCurrent() is asked here.
        ASSERT_TRUE(loopIsIdle.waitFor(seconds(10)));
        testThreadIsCurrent = queue.isCurrent();
        std::thread([&] {
            queue.post([&] {
                ranOnLoopThread = queue.isCurrent();
                queue.stop();
            });
        }).join();
    }
    EXPECT_TRUE(ranOnLoopThread);
    EXPECT_FALSE(testThreadIsCurrent) << "the thread running the loop is the main thread";
}

TEST(RunLoopMainQueueTest, CancelledDelayedTasksNeitherRunNorHoldTheLoop) {
    RunLoopMainQueue queue;
    bool ran = false;
    // One task is an hour away and the other has no end, so a loop that waited for either would
    // exceed the helper's ten seconds.
    auto far = queue.postAfter(3600, [&] { ran = true; });
    auto never = queue.postAfter(std::numeric_limits<double>::infinity(), [&] { ran = true; });
    EXPECT_TRUE(far.cancel());
    queue.post([&] { queue.stop(); });
    { RunningLoop loop(queue); }
    EXPECT_FALSE(ran);
    EXPECT_TRUE(never.cancel());
}

} // namespace
} // namespace ulvo
