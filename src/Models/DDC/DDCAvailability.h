#pragma once

#include <cstdint>
#include <string>

namespace ulvo {

// Whether the DDC path to a display can be used, and why not.
struct DDCAvailability {
    bool isTransportAvailable = false;
    std::uint32_t busCount = 0;
    std::string message;
    // The path is closed to this user (see `DDCSnapshot::lastErrorIsHardwareAccess`); `message`
    // then holds the access words.
    bool isHardwareAccessProblem = false;

    bool operator==(const DDCAvailability&) const = default;
};

} // namespace ulvo
