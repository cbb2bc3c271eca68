#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/AccessProblem.h"

namespace ulvo {

// Whether the DDC path to a display can be used, and why not.
struct DDCAvailability {
    bool isTransportAvailable = false;
    std::uint32_t busCount = 0;
    std::string message;
    // Set when the path is closed to this user (see `DDCSnapshot::hardwareAccessProblem`);
    // `message` then holds its words.
    std::optional<platform::AccessProblem> hardwareAccessProblem = std::nullopt;

    bool operator==(const DDCAvailability&) const = default;
};

} // namespace ulvo
