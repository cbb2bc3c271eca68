#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "Foundation/ManualClock.h"
#include "Foundation/Sleeper.h"

namespace ulvo::test {

// A Sleeper that never waits: it records every requested duration and returns
// at once as if the time had passed. Given a ManualClock it advances the clock
// by each duration, so code that reads the clock after a sleep sees the time
// gone by. Thread-safe.
class FakeSleeper final : public Sleeper {
public:
    FakeSleeper() = default;
    explicit FakeSleeper(ManualClock& clock) : clock_(&clock) {}

    // The durations asked for, in order (including zero and negative ones).
    std::vector<double> sleeps() const;
    void clearSleeps();

    // Runs on the sleeping thread for every sleep, after it is recorded.
    void onSleep(std::function<void(double seconds)> observer);

protected:
    SleepResult sleepFor(double seconds, const CancellationToken& cancellation) override;

private:
    mutable std::mutex mutex_;
    std::vector<double> sleeps_;
    std::function<void(double)> observer_;
    ManualClock* clock_ = nullptr;
};

} // namespace ulvo::test
