/*
 * Settles the race between running a posted task and cancelling it: the phase leaves pending once,
 * under the mutex, so either take or cancel gets the work.
 */
#include "Foundation/MainQueue.h"

namespace ulvo::detail {

std::function<void()> ScheduledTaskState::take() {
    std::lock_guard lock(mutex_);
    if (phase_ != Phase::pending) {
        return nullptr;
    }
    phase_ = Phase::started;
    return std::move(work_);
}

bool ScheduledTaskState::cancel() {
    // Declared outside the locked block, so a capture whose destructor calls back into this task
    // finds the mutex free.
    std::function<void()> released;
    {
        std::lock_guard lock(mutex_);
        if (phase_ != Phase::pending) {
            return false;
        }
        phase_ = Phase::cancelled;
        released = std::move(work_);
    }
    // Its captures are destroyed here, outside the lock.
    return true;
}

bool ScheduledTaskState::isCancelled() const {
    std::lock_guard lock(mutex_);
    return phase_ == Phase::cancelled;
}

bool ScheduledTaskState::isPending() const {
    std::lock_guard lock(mutex_);
    return phase_ == Phase::pending;
}

} // namespace ulvo::detail
