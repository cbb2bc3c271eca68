#pragma once

namespace ulvo {

// How a wait for a monitor connection to be usable again ended.
enum class DDCDisplayUnblockResult {
    // The connection is free: no settling period and no abandoned write holds it.
    unblocked,
    // The wait was cancelled before the connection became free.
    unavailable,
};

} // namespace ulvo
