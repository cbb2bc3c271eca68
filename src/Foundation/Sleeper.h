#pragma once

#include "Foundation/CancellationToken.h"

namespace ulvo {

enum class SleepResult {
    // The whole duration has passed.
    elapsed,
    // The token was cancelled first (or already before the sleep began).
    cancelled,
};

// Blocks the calling (worker) thread for a duration. Injected, so that tests
// release sleeps by advancing virtual time (VirtualSleeper) instead of
// waiting. Implementations are thread-safe.
class Sleeper {
public:
    virtual ~Sleeper() = default;

    // Waits `seconds` (NaN, zero and negative: not at all; infinity: until
    // cancelled). A cancelled token ends the wait early; that is not an error.
    SleepResult sleep(double seconds, const CancellationToken& cancellation = CancellationToken()) {
        return sleepFor(seconds, cancellation);
    }

protected:
    virtual SleepResult sleepFor(double seconds, const CancellationToken& cancellation) = 0;
};

// Sleeps on the real monotonic clock.
class SystemSleeper final : public Sleeper {
protected:
    SleepResult sleepFor(double seconds, const CancellationToken& cancellation) override;
};

} // namespace ulvo
