#pragma once

#include "Foundation/ManualClock.h"
#include "Foundation/Sleeper.h"

#include <chrono>
#include <cstddef>

namespace ulvo {

// A Sleeper on a ManualClock: a wait ends when the clock is advanced to its
// deadline (or its token is cancelled), never on its own. Tests use
// waitForBlockedCount() to know that the worker threads they started have
// reached their waits before advancing the clock, so nothing races.
class VirtualSleeper final : public Sleeper {
public:
    explicit VirtualSleeper(ManualClock& clock) : clock_(clock) {}
    VirtualSleeper(const VirtualSleeper&) = delete;
    VirtualSleeper& operator=(const VirtualSleeper&) = delete;

    // Waits of this sleeper that have begun and are neither released by the
    // clock nor cancelled. A released wait stops counting the moment the
    // clock is advanced, before its thread wakes.
    std::size_t blockedCount() const;

    // Blocks until exactly `count` waits of this sleeper are blocked. Returns
    // false when that has not happened within `safetyLimit` of real time (a
    // failing test, not a time-out anything relies on).
    bool waitForBlockedCount(std::size_t count, std::chrono::milliseconds safetyLimit = std::chrono::seconds(10)) const;

protected:
    SleepResult sleepFor(double seconds, const CancellationToken& cancellation) override;

private:
    std::size_t countLocked() const;

    ManualClock& clock_;
};

} // namespace ulvo
