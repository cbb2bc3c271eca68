#pragma once

#include <cstdint>

namespace ulvo {

// Whether a display's monitor can be reached: a DDC result code (0 when it can)
// and the number of I2C buses found (0 unless it can).
struct DDCTransportAvailability {
    std::int32_t status = 0;
    std::uint32_t busCount = 0;

    bool operator==(const DDCTransportAvailability&) const = default;
};

} // namespace ulvo
