#pragma once

#include <cstdint>

namespace ulvo {

// A display origin in the integer form the display configuration takes.
struct DisplayOriginCoordinates {
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const DisplayOriginCoordinates&) const = default;
};

} // namespace ulvo
