/*
 * Blocks the calling thread on a condition variable until a steady-clock deadline passes or the
 * token's handler sets a shared flag.
 */
#include "Foundation/Sleeper.h"

#include "Foundation/MonotonicTime.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace ulvo {

SleepResult SystemSleeper::sleepFor(double seconds, const CancellationToken& cancellation) {
    if (cancellation.isCancelled()) {
        return SleepResult::cancelled;
    }
    const auto deadline = deadlineAfter(std::chrono::steady_clock::now(), seconds);
    if (deadline <= std::chrono::steady_clock::now()) {
        return SleepResult::elapsed;
    }
    // Shared with the handler, which may still be running on the cancelling
    // thread when this wait ends.
    struct Wait {
        std::mutex mutex;
        std::condition_variable wake;
        bool cancelled = false;
    };
    const auto wait = std::make_shared<Wait>();
    // Registered before this thread locks the mutex: a token cancelled since the check above runs
    // the handler right here, and the handler takes the same mutex.
    const auto registration = cancellation.onCancel([wait] {
        {
            std::lock_guard lock(wait->mutex);
            wait->cancelled = true;
        }
        wait->wake.notify_all();
    });
    std::unique_lock lock(wait->mutex);
    // No deadline to hand to wait_until, so only cancellation ends this wait.
    if (deadline == MonotonicInstant::max()) {
        wait->wake.wait(lock, [&] { return wait->cancelled; });
    } else {
        wait->wake.wait_until(lock, deadline, [&] { return wait->cancelled; });
    }
    // The flag decides, so a cancellation landing just as the deadline passes still reports
    // cancelled.
    return wait->cancelled ? SleepResult::cancelled : SleepResult::elapsed;
}

} // namespace ulvo
