#pragma once

#include <cstdint>
#include <string>

namespace ulvo {

// Whether the DDC path to a display can be used, and why not.
struct DDCAvailability {
    bool isTransportAvailable = false;
    std::uint32_t busCount = 0;
    std::string message;

    bool operator==(const DDCAvailability&) const = default;
};

} // namespace ulvo
