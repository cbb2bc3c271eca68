/*
 * Keeps tasks in a map ordered by due time and then posting order, and runs them only when
 * runUntilIdle, advance or runUntil is called. Posting goes through schedule and running through
 * takeDueTask, which removes one entry under mutex_. Tasks run with that mutex released, so they
 * can post more. What counts as due is read from the ManualClock.
 */
#include "Foundation/ManualMainQueue.h"

#include <algorithm>

namespace ulvo {

ManualMainQueue::ManualMainQueue()
    : ownedClock_(std::make_unique<ManualClock>()), clock_(*ownedClock_), mainThread_(std::this_thread::get_id()) {}

ManualMainQueue::ManualMainQueue(ManualClock& clock) : clock_(clock), mainThread_(std::this_thread::get_id()) {}

ManualMainQueue::~ManualMainQueue() {
    decltype(tasks_) remaining;
    {
        std::lock_guard lock(mutex_);
        remaining.swap(tasks_);
    }
    // Cancelled outside the lock, because letting go of captures can run destructors that call
    // back into this queue.
    for (auto& [key, state] : remaining) state->cancel();
}

std::shared_ptr<detail::ScheduledTaskState> ManualMainQueue::schedule(MonotonicInstant due,
                                                                      std::function<void()> task) {
    auto state = std::make_shared<detail::ScheduledTaskState>(std::move(task));
    {
        std::lock_guard lock(mutex_);
        // The sequence number keeps keys unique and runs tasks with the same due time in posting
        // order.
        tasks_.emplace(Key{due, nextSequence_++}, state);
        if (!isCurrent()) ++postsFromOtherThreads_;
    }
    posted_.notify_all();
    return state;
}

void ManualMainQueue::post(std::function<void()> task) {
    schedule(clock_.monotonicNow(), std::move(task));
}

ScheduledTask ManualMainQueue::postAfter(double seconds, std::function<void()> task) {
    return ScheduledTask(schedule(deadlineAfter(clock_.monotonicNow(), seconds), std::move(task)));
}

bool ManualMainQueue::isCurrent() const {
    return std::this_thread::get_id() == mainThread_;
}

std::shared_ptr<detail::ScheduledTaskState> ManualMainQueue::takeDueTask(MonotonicInstant limit) {
    std::lock_guard lock(mutex_);
    const auto first = tasks_.begin();
    if (first == tasks_.end() || first->first.first > limit) {
        return nullptr;
    }
    auto state = std::move(first->second);
    tasks_.erase(first);
    return state;
}

std::size_t ManualMainQueue::runUntilIdle() {
    std::size_t ran = 0;
    // The clock is read on each pass, so a task that moves time can make later ones due. A task
    // that keeps reposting itself without delay keeps this loop from ending.
    while (const auto state = takeDueTask(clock_.monotonicNow())) {
        if (auto work = state->take()) {
            work();
            ++ran;
        }
    }
    return ran;
}

// Steps the clock from one due time to the next, up to a target fixed at the start. With tasks at
// 1 s and 3 s, advance(2) from 0 runs the first at 1 s, ends at 2 s and leaves the second queued.
std::size_t ManualMainQueue::advance(double seconds) {
    const auto target = deadlineAfter(clock_.monotonicNow(), seconds);
    std::size_t ran = runUntilIdle();
    for (;;) {
        MonotonicInstant due;
        {
            std::lock_guard lock(mutex_);
            if (tasks_.empty() || tasks_.begin()->first.first > target) {
                break;
            }
            due = tasks_.begin()->first.first;
        }
        clock_.advanceTo(due);
        ran += runUntilIdle();
    }
    clock_.advanceTo(target);
    return ran + runUntilIdle();
}

bool ManualMainQueue::runUntil(const std::function<bool()>& condition, std::chrono::milliseconds safetyLimit,
                               std::chrono::milliseconds quietPause) {
    const auto giveUp = std::chrono::steady_clock::now() + safetyLimit;
    for (;;) {
        std::uint64_t postsSeen = 0;
        {
            std::lock_guard lock(mutex_);
            // Read before the tasks and the condition run, so that a post arriving during either
            // ends the wait below at once.
            postsSeen = postsFromOtherThreads_;
        }
        runUntilIdle();
        if (condition()) {
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= giveUp) {
            return false;
        }
        // Besides a due task, a task another thread posts for later ends the wait, and so does a
        // quiet pause: a condition that moves time makes later tasks due, whether another thread
        // posted them or the tasks themselves set a timer, and no post may come to say so.
        std::unique_lock lock(mutex_);
        posted_.wait_until(lock, std::min(giveUp, now + quietPause), [&] {
            return postsFromOtherThreads_ != postsSeen ||
                   (!tasks_.empty() && tasks_.begin()->first.first <= clock_.monotonicNow());
        });
    }
}

std::size_t ManualMainQueue::pendingTaskCount() const {
    std::lock_guard lock(mutex_);
    // A cancelled task stays in the map until its due time is reached, so the map's size could
    // count too many.
    return static_cast<std::size_t>(
        std::count_if(tasks_.begin(), tasks_.end(), [](const auto& entry) { return entry.second->isPending(); }));
}

} // namespace ulvo
