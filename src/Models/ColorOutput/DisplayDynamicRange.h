#pragma once

namespace ulvo {

// The dynamic range a display is showing at this moment. Automatic SDR/HDR switching picks the
// matching profile of a display's assignment by it.
enum class DisplayDynamicRange {
    sdr,
    hdr,
};

} // namespace ulvo
