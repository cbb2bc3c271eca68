#pragma once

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
};

} // namespace ulvo

template <>
struct std::hash<ulvo::DDCWriteKey> {
    std::size_t operator()(const ulvo::DDCWriteKey& key) const noexcept;
};
