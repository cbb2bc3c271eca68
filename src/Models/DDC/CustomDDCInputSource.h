#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "Models/DDC/CustomDDCInputSourceValidationError.h"

namespace ulvo {

// An input source the user named for one monitor, stored per display identity.
struct CustomDDCInputSource {
    std::string id;
    std::string name;
    // The value written to VCP code 0x60 (0 to 255 once validated).
    std::uint16_t rawValue = 0;

    // "96 · 0x60": the value in decimal and in upper-case hexadecimal of at least two digits.
    static std::string rawValueLabel(std::uint16_t rawValue);

    // The value typed by the user, in decimal or with a "0x" prefix in hexadecimal, surrounding
    // white space ignored; `invalidRawValue` for anything that is not such a number of 16 bits,
    // `rawValueOutOfRange` for 256 and above.
    static std::variant<std::uint16_t, CustomDDCInputSourceValidationError> parsedRawValue(std::string_view text);

    bool operator==(const CustomDDCInputSource&) const = default;
};

// {"id", "name", "rawValue"}, all three required when decoding.
void to_json(nlohmann::json& json, const CustomDDCInputSource& source);
void from_json(const nlohmann::json& json, CustomDDCInputSource& source);

} // namespace ulvo

template <>
struct std::hash<ulvo::CustomDDCInputSource> {
    std::size_t operator()(const ulvo::CustomDDCInputSource& source) const noexcept;
};
