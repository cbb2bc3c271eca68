#pragma once

namespace ulvo {

// Where DDC transactions run.
enum class DDCTransportIsolation {
    // Each in a helper process of its own, stopped when it hangs.
    helperProcess,
    // In the calling process, through the C library directly.
    inProcess,
};

} // namespace ulvo
