/*
 * Records each requested sleep, tells the observer, then reports cancellation or advances the
 * clock, without waiting.
 */
#include "Support/Fakes/FakeSleeper.h"

#include <cmath>

namespace ulvo::test {

std::vector<double> FakeSleeper::sleeps() const {
    std::lock_guard lock(mutex_);
    return sleeps_;
}

void FakeSleeper::clearSleeps() {
    std::lock_guard lock(mutex_);
    sleeps_.clear();
}

void FakeSleeper::onSleep(std::function<void(double seconds)> observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

SleepResult FakeSleeper::sleepFor(double seconds, const CancellationToken& cancellation) {
    std::function<void(double)> observer;
    {
        std::lock_guard lock(mutex_);
        sleeps_.push_back(seconds);
        // Copied so the observer runs unlocked and can call sleeps() or onSleep() without
        // deadlock.
        observer = observer_;
    }
    if (observer) observer(seconds);
    // Checked after the observer, so a cancellation made there ends this sleep and the clock stays
    // put.
    if (cancellation.isCancelled()) return SleepResult::cancelled;
    if (clock_ && std::isfinite(seconds) && seconds > 0) clock_->advance(seconds);
    return SleepResult::elapsed;
}

} // namespace ulvo::test
