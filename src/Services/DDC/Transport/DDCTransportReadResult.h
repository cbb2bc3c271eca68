#pragma once

#include <cstdint>

namespace ulvo {

// One Get VCP Feature transaction: a DDC result code and, only when it is 0,
// the control's current and maximum values.
struct DDCTransportReadResult {
    std::int32_t status = 0;
    std::uint16_t current = 0;
    std::uint16_t maximum = 0;

    bool operator==(const DDCTransportReadResult&) const = default;
};

} // namespace ulvo
