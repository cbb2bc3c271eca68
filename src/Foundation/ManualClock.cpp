/*
 * Moves a clock by hand: an advance shifts the civil and monotonic readings under one mutex,
 * releases the waits now due, then notifies.
 */
#include "Foundation/ManualClock.h"

#include <algorithm>

namespace ulvo {

ManualClock::ManualClock(Date start) : now_(start) {}

Date ManualClock::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

MonotonicInstant ManualClock::monotonicNow() const {
    std::lock_guard lock(mutex_);
    return monotonicNow_;
}

void ManualClock::advance(double seconds) {
    std::unique_lock lock(mutex_);
    const auto target = deadlineAfter(monotonicNow_, seconds);
    // advanceTo locks the mutex itself.
    lock.unlock();
    advanceTo(target);
}

void ManualClock::advanceTo(MonotonicInstant instant) {
    {
        std::lock_guard lock(mutex_);
        if (instant <= monotonicNow_) {
            return;
        }
        // The civil reading follows, saturating rather than overflowing.
        const auto step = instant - monotonicNow_;
        // Before the epoch, max() - now_ would overflow, and no step can carry now_ past max().
        // After it, 10 ticks of room and a step of 25 give max(), while the monotonic reading
        // still moves the full 25.
        const auto room = now_.time_since_epoch().count() < 0 ? Date::duration::max() : Date::max() - now_;
        now_ = step >= room ? Date::max() : now_ + std::chrono::duration_cast<Date::duration>(step);
        monotonicNow_ = instant;
        // A deadline equal to the new instant counts as reached.
        const auto reached = std::remove_if(waits_.begin(), waits_.end(), [&](const std::shared_ptr<Wait>& wait) {
            if (wait->deadline <= monotonicNow_) {
                wait->released = true;
                return true;
            }
            return false;
        });
        waits_.erase(reached, waits_.end());
    }
    changed_.notify_all();
}

} // namespace ulvo
