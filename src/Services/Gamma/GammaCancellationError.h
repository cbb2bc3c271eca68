#pragma once

namespace ulvo {

// A verified gamma write that was cancelled before it wrote anything, because a display event,
// a recovery or a ColorSync restore invalidated the operations queued before it. Callers tell it
// apart from a DisplayControlError: it is not a failure to show, only a result to drop.
struct GammaCancellationError {
    bool operator==(const GammaCancellationError&) const = default;
};

} // namespace ulvo
