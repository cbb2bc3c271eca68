#pragma once

#include "Foundation/Clock.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace ulvo {

class VirtualSleeper;

// Virtual time for tests: it stands still until advanced. Advancing moves the
// civil and the monotonic reading by the same amount and releases every
// VirtualSleeper wait whose deadline has been reached. Thread-safe.
class ManualClock final : public Clock {
public:
    // 2026-01-01T00:00:00Z unless told otherwise; the monotonic reading starts
    // at its epoch.
    explicit ManualClock(Date start = Date(std::chrono::seconds(1767225600)));
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    Date now() const override;
    MonotonicInstant monotonicNow() const override;

    // Moves time forward by `seconds`; NaN, zero and negative values change
    // nothing.
    void advance(double seconds);
    // Moves time forward to `instant`; an instant not after now changes nothing.
    void advanceTo(MonotonicInstant instant);

private:
    friend class VirtualSleeper;

    // One blocked VirtualSleeper wait.
    struct Wait {
        const VirtualSleeper* sleeper = nullptr;
        MonotonicInstant deadline;
        bool released = false;
        bool cancelled = false;
    };

    mutable std::mutex mutex_;
    // Signalled whenever time moves or a wait begins or ends.
    std::condition_variable changed_;
    Date now_;
    MonotonicInstant monotonicNow_{};
    std::vector<std::shared_ptr<Wait>> waits_;
};

} // namespace ulvo
