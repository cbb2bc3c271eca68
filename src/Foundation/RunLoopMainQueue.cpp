/*
 * Blocks the calling thread in run and executes queued tasks there, earliest due first and in
 * posting order for equal times. post and postAfter add entries through schedule and signal wake_,
 * which makes the loop look at the queue again. The mutex guards the queue and the stop flag.
 */
#include "Foundation/RunLoopMainQueue.h"

namespace ulvo {

RunLoopMainQueue::RunLoopMainQueue() : mainThread_(std::this_thread::get_id()) {}

std::shared_ptr<detail::ScheduledTaskState> RunLoopMainQueue::schedule(MonotonicInstant due,
                                                                       std::function<void()> task) {
    auto state = std::make_shared<detail::ScheduledTaskState>(std::move(task));
    {
        std::lock_guard lock(mutex_);
        tasks_.emplace(Key{due, nextSequence_++}, state);
    }
    wake_.notify_all();
    return state;
}

void RunLoopMainQueue::post(std::function<void()> task) {
    schedule(std::chrono::steady_clock::now(), std::move(task));
}

ScheduledTask RunLoopMainQueue::postAfter(double seconds, std::function<void()> task) {
    return ScheduledTask(schedule(deadlineAfter(std::chrono::steady_clock::now(), seconds), std::move(task)));
}

bool RunLoopMainQueue::isCurrent() const {
    return std::this_thread::get_id() == mainThread_.load();
}

void RunLoopMainQueue::run() {
    mainThread_.store(std::this_thread::get_id());
    std::unique_lock lock(mutex_);
    for (;;) {
        // Checked before the queue, so a stop wins over tasks already due; clearing the flag lets
        // run() be called again.
        if (stopRequested_) {
            stopRequested_ = false;
            return;
        }
        if (tasks_.empty()) {
            wake_.wait(lock);
            continue;
        }
        const auto first = tasks_.begin();
        const auto due = first->first.first;
        if (due > std::chrono::steady_clock::now()) {
            // A task posted meanwhile, or stop(), wakes the loop early.
            if (due == MonotonicInstant::max()) {
                // deadlineAfter saturates here for huge delays; such a task never falls due, so no
                // timed wait is needed.
                wake_.wait(lock);
            } else {
                wake_.wait_until(lock, due);
            }
            continue;
        }
        const auto state = std::move(first->second);
        tasks_.erase(first);
        // Released while the task runs, so that it can post or call stop() without deadlocking.
        lock.unlock();
        if (auto work = state->take()) {
            work();
        }
        lock.lock();
    }
}

void RunLoopMainQueue::stop() {
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
    }
    wake_.notify_all();
}

} // namespace ulvo
