#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace ulvo {

namespace detail {

// The work of one posted task, shared between the queue and its handle.
class ScheduledTaskState {
public:
    explicit ScheduledTaskState(std::function<void()> work) : work_(std::move(work)) {}

    // The work, when it has been neither cancelled nor taken before; from now
    // on the task counts as started and can no longer be cancelled.
    std::function<void()> take();
    bool cancel();
    bool isCancelled() const;
    bool isPending() const;

private:
    enum class Phase { pending, started, cancelled };

    mutable std::mutex mutex_;
    std::function<void()> work_;
    Phase phase_ = Phase::pending;
};

} // namespace detail

// Handle of a task posted with a delay. Dropping the handle does not cancel
// the task.
class ScheduledTask {
public:
    ScheduledTask() = default;
    explicit ScheduledTask(std::shared_ptr<detail::ScheduledTaskState> state) : state_(std::move(state)) {}

    // Keeps the task from running and releases its work at once. Returns
    // false when the task has already started (or was cancelled before, or the
    // handle is empty). Safe from any thread.
    bool cancel() const { return state_ && state_->cancel(); }
    bool isCancelled() const { return state_ && state_->isCancelled(); }

private:
    std::shared_ptr<detail::ScheduledTaskState> state_;
};

// The main thread, which owns all state the interface sees. Work done
// elsewhere comes back here. post() and postAfter() are safe from any thread;
// tasks run one at a time on the main thread, in the order of their due time
// and, at the same due time, in the order they were posted.
class MainQueue {
public:
    virtual ~MainQueue() = default;

    virtual void post(std::function<void()> task) = 0;
    // Runs `task` after `seconds` (NaN and negative: as soon as possible;
    // infinity: never, unless time is virtual and advanced without end).
    virtual ScheduledTask postAfter(double seconds, std::function<void()> task) = 0;
    // Whether the calling thread is the main thread.
    virtual bool isCurrent() const = 0;
};

} // namespace ulvo
