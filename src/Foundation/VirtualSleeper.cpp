/*
 * Parks sleeping threads in a manual clock's shared wait list until the clock releases them or
 * their token is cancelled. The clock's mutex guards that list and the flags of the waits, and its
 * condition variable serves both the sleepers and whoever waits for a blocked count. Sleepers may
 * share a clock, so counting filters by owner.
 */
#include "Foundation/VirtualSleeper.h"

#include <algorithm>

namespace ulvo {

// The caller must hold the clock's mutex.
std::size_t VirtualSleeper::countLocked() const {
    return static_cast<std::size_t>(std::count_if(clock_.waits_.begin(), clock_.waits_.end(),
                                                  [this](const auto& wait) { return wait->sleeper == this; }));
}

std::size_t VirtualSleeper::blockedCount() const {
    std::lock_guard lock(clock_.mutex_);
    return countLocked();
}

bool VirtualSleeper::waitForBlockedCount(std::size_t count, std::chrono::milliseconds safetyLimit) const {
    std::unique_lock lock(clock_.mutex_);
    return clock_.changed_.wait_for(lock, safetyLimit, [&] { return countLocked() == count; });
}

SleepResult VirtualSleeper::sleepFor(double seconds, const CancellationToken& cancellation) {
    if (cancellation.isCancelled()) {
        return SleepResult::cancelled;
    }
    auto wait = std::make_shared<ManualClock::Wait>();
    wait->sleeper = this;
    // Registered before the clock's lock is taken: a token cancelled in the
    // meantime runs the handler at once on this thread, and the handler takes
    // that lock.
    const auto registration = cancellation.onCancel([this, wait] {
        {
            std::lock_guard lock(clock_.mutex_);
            // The clock got there first: the sleep has elapsed, and a late cancellation must not
            // change its result.
            if (wait->released) {
                return;
            }
            wait->cancelled = true;
            auto& waits = clock_.waits_;
            waits.erase(std::remove(waits.begin(), waits.end(), wait), waits.end());
        }
        clock_.changed_.notify_all();
    });
    std::unique_lock lock(clock_.mutex_);
    // Catches a handler that ran before the wait was listed; listing it now would leave an entry
    // that handler can no longer remove.
    if (wait->cancelled) {
        return SleepResult::cancelled;
    }
    wait->deadline = deadlineAfter(clock_.monotonicNow_, seconds);
    if (wait->deadline <= clock_.monotonicNow_) {
        return SleepResult::elapsed;
    }
    clock_.waits_.push_back(wait);
    lock.unlock();
    // The count has just grown, which waitForBlockedCount may be waiting for.
    clock_.changed_.notify_all();
    lock.lock();
    // The predicate also covers a release or cancellation that fell between the unlock and the
    // relock.
    clock_.changed_.wait(lock, [&] { return wait->released || wait->cancelled; });
    return wait->cancelled ? SleepResult::cancelled : SleepResult::elapsed;
}

} // namespace ulvo
