#include "Foundation/ManualMainQueue.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ulvo {
namespace {

using namespace std::chrono;

TEST(ManualMainQueueTest, RunsByDueTimeThenByPostingOrder) {
    ManualMainQueue queue;
    std::vector<std::string> log;
    const auto record = [&](std::string name) { return [&log, name] { log.push_back(name); }; };
    queue.postAfter(2, record("c1"));
    queue.post(record("a1"));
    queue.postAfter(1, record("b1"));
    queue.postAfter(1, record("b2"));
    queue.post(record("a2"));
    queue.postAfter(2, record("c2"));
    queue.postAfter(-5, record("a3"));

    EXPECT_EQ(queue.runUntilIdle(), 3U);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "a3"}));
    EXPECT_EQ(queue.advance(0.999), 0U);
    EXPECT_EQ(queue.advance(0.001), 2U);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "a3", "b1", "b2"}));
    EXPECT_EQ(queue.advance(5), 2U);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "a3", "b1", "b2", "c1", "c2"}));
}

TEST(ManualMainQueueTest, AdvanceRunsEachTaskAtItsOwnTime) {
    ManualMainQueue queue;
    const Date start = queue.now();
    std::vector<std::pair<std::string, duration<double>>> seen;
    const auto stamp = [&](std::string name) { seen.emplace_back(std::move(name), queue.now() - start); };
    queue.postAfter(1.5, [&] {
        stamp("first");
        // Posted by a task during the advance: runs within the same advance.
        queue.postAfter(1, [&] { stamp("chained"); });
        queue.post([&] { stamp("immediate"); });
    });
    queue.postAfter(3, [&] { stamp("last"); });

    EXPECT_EQ(queue.advance(3), 4U);
    const std::vector<std::pair<std::string, duration<double>>> expected = {
        {"first", duration<double>(1.5)},
        {"immediate", duration<double>(1.5)},
        {"chained", duration<double>(2.5)},
        {"last", duration<double>(3)},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(queue.now() - start, seconds(3));
}

TEST(ManualMainQueueTest, CancelledTasksNeverRunAndReleaseTheirWorkAtOnce) {
    ManualMainQueue queue;
    auto resource = std::make_shared<int>(7);
    bool cancelledRan = false;
    bool keptRan = false;
    auto cancelled = queue.postAfter(1, [&cancelledRan, resource] { cancelledRan = true; });
    auto kept = queue.postAfter(1, [&keptRan] { keptRan = true; });
    EXPECT_EQ(queue.pendingTaskCount(), 2U);

    EXPECT_TRUE(cancelled.cancel());
    EXPECT_TRUE(cancelled.isCancelled());
    EXPECT_FALSE(cancelled.cancel()) << "a second cancel changes nothing";
    EXPECT_EQ(resource.use_count(), 1) << "the cancelled work's captures are released before its due time";
    EXPECT_EQ(queue.pendingTaskCount(), 1U);

    queue.advance(2);
    EXPECT_FALSE(cancelledRan);
    EXPECT_TRUE(keptRan);
    EXPECT_FALSE(kept.cancel()) << "a task that has run cannot be cancelled";
    EXPECT_FALSE(kept.isCancelled());
    EXPECT_EQ(queue.pendingTaskCount(), 0U);
    EXPECT_FALSE(ScheduledTask().cancel());
}

TEST(ManualMainQueueTest, ATaskCanCancelALaterOneDueAtTheSameTime) {
    ManualMainQueue queue;
    bool secondRan = false;
    ScheduledTask second;
    queue.postAfter(1, [&] { EXPECT_TRUE(second.cancel()); });
    second = queue.postAfter(1, [&] { secondRan = true; });
    queue.advance(1);
    EXPECT_FALSE(secondRan);
}

TEST(ManualMainQueueTest, TakesPostsFromOtherThreadsInTheirOrder) {
    ManualMainQueue queue;
    constexpr int threadCount = 4;
    constexpr int postsPerThread = 200;
    std::vector<std::vector<int>> received(threadCount);
    int total = 0;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < threadCount; ++thread) {
        threads.emplace_back([&, thread] {
            for (int index = 0; index < postsPerThread; ++index) {
                queue.post([&, thread, index] {
                    EXPECT_TRUE(queue.isCurrent());
                    received[static_cast<std::size_t>(thread)].push_back(index);
                    ++total;
                });
            }
        });
    }
    EXPECT_TRUE(queue.runUntil([&] { return total == threadCount * postsPerThread; }));
    for (auto& thread : threads) {
        thread.join();
    }
    for (const auto& sequence : received) {
        ASSERT_EQ(sequence.size(), static_cast<std::size_t>(postsPerThread));
        for (int index = 0; index < postsPerThread; ++index) {
            EXPECT_EQ(sequence[static_cast<std::size_t>(index)], index);
        }
    }
}

// The pattern of a store that reads on a worker and schedules its next step for later: the
// condition moves time itself, so a task another thread posts for later must wake the wait, or
// the test waits out the safety limit however soon the worker posted. (No quiet pause here: the
// posts alone must end the waits.)
TEST(ManualMainQueueTest, RunUntilWakesForATaskAnotherThreadPostsForLater) {
    ManualMainQueue queue;
    std::vector<std::thread> workers;
    workers.reserve(2);
    std::mutex mutex;
    std::condition_variable firstLook;
    bool looked = false;
    bool finished = false;
    // Each step posts its follower from a worker, one virtual second later.
    const auto postLaterFromAWorker = [&](std::function<void()> task) {
        workers.emplace_back([&queue, task = std::move(task)] { queue.postAfter(1, task); });
    };
    workers.emplace_back([&] {
        // Only once the queue has looked, found nothing due and is about to wait.
        std::unique_lock lock(mutex);
        firstLook.wait(lock, [&] { return looked; });
        lock.unlock();
        queue.postAfter(1, [&] { postLaterFromAWorker([&] { finished = true; }); });
    });
    const auto limit = seconds(5);
    const auto started = steady_clock::now();
    const bool done = queue.runUntil(
        [&] {
            {
                std::lock_guard lock(mutex);
                looked = true;
            }
            firstLook.notify_all();
            queue.advance(1);
            return finished;
        },
        limit, hours(1));
    const auto waited = steady_clock::now() - started;
    for (auto& worker : workers) worker.join();
    EXPECT_TRUE(done) << "both later tasks ran";
    EXPECT_LT(waited, limit) << "woken by the posts, not by the safety limit";
}

// A refresh that waits for a timer its own task set, with no other thread left to post: a
// condition that moves time must be asked again after a quiet pause, or the timer is never due.
TEST(ManualMainQueueTest, RunUntilAsksAgainAfterAQuietPauseSoThatTimersTheTasksSetFallDue) {
    ManualMainQueue queue;
    bool finished = false;
    // Each step sets the next one a second later, the last one just past where a check ends.
    queue.postAfter(0.5, [&] { queue.postAfter(1, [&] { queue.postAfter(1, [&] { finished = true; }); }); });
    const bool done = queue.runUntil(
        [&] {
            queue.advance(1);
            return finished;
        },
        seconds(5), milliseconds(10));
    EXPECT_TRUE(done);
    EXPECT_EQ(queue.pendingTaskCount(), 0U);
}

TEST(ManualMainQueueTest, OnlyTheCreatingThreadIsCurrent) {
    ManualMainQueue queue;
    EXPECT_TRUE(queue.isCurrent());
    bool elsewhere = true;
    std::thread([&] { elsewhere = queue.isCurrent(); }).join();
    EXPECT_FALSE(elsewhere);
}

TEST(ManualMainQueueTest, SharesItsTimeWithTheClockItIsGiven) {
    const Date start(seconds(1797051600));
    ManualClock clock(start);
    ManualMainQueue queue(clock);
    bool ran = false;
    queue.postAfter(10, [&] { ran = true; });
    clock.advance(10);
    EXPECT_FALSE(ran) << "moving the clock alone runs nothing";
    EXPECT_EQ(queue.runUntilIdle(), 1U);
    EXPECT_TRUE(ran);
    queue.advance(5);
    EXPECT_EQ(clock.now(), start + seconds(15));
    EXPECT_EQ(&queue.clock(), &clock);
}

TEST(ManualMainQueueTest, TasksThatNeverRanAreReleasedWithTheQueueEvenWhenTheyHoldTheirOwnHandle) {
    std::weak_ptr<int> captured;
    bool ran = false;
    {
        ManualMainQueue queue;
        auto token = std::make_shared<int>(0);
        captured = token;
        // The handle of a time-out kept inside the task's own captures, as a race's answer keeps
        // the timer that would answer it.
        auto handle = std::make_shared<ScheduledTask>();
        *handle = queue.postAfter(5, [handle, token, &ran] { ran = true; });
        queue.post([token] {});
    }
    EXPECT_FALSE(ran);
    EXPECT_TRUE(captured.expired()) << "a task that never ran keeps what it captured";
}

} // namespace
} // namespace ulvo
