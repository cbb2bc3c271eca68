#pragma once

#include <string>

namespace ulvo {

// The error of an operation whose task was cancelled before it finished. Callers tell it apart
// from a DDCControllerError: a cancelled request is dropped or reported as cancelled, not shown as
// a monitor failure.
struct DDCCancellationError {
    // The platform's text for a cancelled operation.
    std::string description() const { return "The operation was cancelled."; }

    bool operator==(const DDCCancellationError&) const = default;
};

} // namespace ulvo
