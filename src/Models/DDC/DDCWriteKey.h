#pragma once

#include <compare>
#include <cstddef>
#include <functional>

#include "Models/DDC/DDCVCPCode.h"
#include "Models/DisplayID.h"

namespace ulvo {

// What a write targets: one control of one display.
struct DDCWriteKey {
    DisplayID displayID = 0;
    DDCVCPCode code = DDCVCPCode::brightness;

    bool operator==(const DDCWriteKey&) const = default;
    // By display, then by code: the order the store lists write statuses in.
    auto operator<=>(const DDCWriteKey&) const = default;
};

} // namespace ulvo

template <>
struct std::hash<ulvo::DDCWriteKey> {
    std::size_t operator()(const ulvo::DDCWriteKey& key) const noexcept;
};
