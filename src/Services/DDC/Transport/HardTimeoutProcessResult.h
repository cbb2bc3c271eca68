#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace ulvo {

// The child ended within its time-out: its termination status (the signal
// number when a signal ended it) and everything it wrote to standard output.
struct HardTimeoutProcessExited {
    std::int32_t status = 0;
    std::string output;
    // A signal ended it (killed from outside, or a crash): it stopped wherever it was.
    bool signaled = false;

    bool operator==(const HardTimeoutProcessExited&) const = default;
};

// Starting the child failed, or its input could not be written and closed.
struct HardTimeoutProcessLaunchFailed {
    std::string message;

    bool operator==(const HardTimeoutProcessLaunchFailed&) const = default;
};

// The child outlived its time-out and was stopped.
struct HardTimeoutProcessTimedOut {
    bool operator==(const HardTimeoutProcessTimedOut&) const = default;
};

// The outcome of one child run with a hard time-out.
using HardTimeoutProcessResult =
    std::variant<HardTimeoutProcessExited, HardTimeoutProcessLaunchFailed, HardTimeoutProcessTimedOut>;

} // namespace ulvo
