#pragma once

#include <string>

namespace ulvo {

// A verified gamma write that was cancelled before it wrote anything, because a display event,
// a recovery or a restore of the calibrated colour invalidated the operations queued before it. Callers tell it
// apart from a DisplayControlError: it is not a failure of the display, and most callers simply
// drop it.
struct GammaCancellationError {
    // The platform's text for a cancelled operation, for a caller that does report it (the display
    // lab shows it as the check's failure).
    std::string errorDescription() const { return "The operation was cancelled."; }

    bool operator==(const GammaCancellationError&) const = default;
};

} // namespace ulvo
