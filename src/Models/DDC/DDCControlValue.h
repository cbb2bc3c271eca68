#pragma once

#include <cstdint>
#include <string>

#include "Models/DDC/DDCVCPCode.h"

namespace ulvo {

// One reading of one control as the monitor reports it.
struct DDCControlValue {
    DDCVCPCode code = DDCVCPCode::brightness;
    std::uint16_t current = 0;
    // 0 means the monitor reported no usable maximum.
    std::uint16_t maximum = 0;

    // The raw value for `fraction` of the maximum: the fraction is clamped to 0...1 (a fraction
    // that is not a number counts as 0) and the product rounded half away from zero. 0 without a
    // usable maximum.
    std::uint16_t scaledValue(double fraction) const;

    // "50%" for 50 of 100 (capped at "100%", "0%" at or below zero); the bare current value
    // without a usable maximum.
    std::string percentLabel() const;

    bool operator==(const DDCControlValue&) const = default;
};

} // namespace ulvo
