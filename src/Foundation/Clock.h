#pragma once

#include "Foundation/Date.h"
#include "Foundation/MonotonicTime.h"

namespace ulvo {

// Where the system reads the time. Injected everywhere so that tests run on
// virtual time (ManualClock).
class Clock {
public:
    virtual ~Clock() = default;

    // The civil date and time, for records and reports.
    virtual Date now() const = 0;
    // A reading that never jumps, for elapsed times and deadlines.
    virtual MonotonicInstant monotonicNow() const = 0;
};

class SystemClock final : public Clock {
public:
    Date now() const override;
    MonotonicInstant monotonicNow() const override;
};

} // namespace ulvo
