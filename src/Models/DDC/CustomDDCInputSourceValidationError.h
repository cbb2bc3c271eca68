#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace ulvo {

// Why a custom input source was refused; the description is the text shown to the user.
struct CustomDDCInputSourceValidationError {
    // The value equals one of the input sources the system names itself.
    struct BuiltInRawValue {
        std::uint16_t rawValue = 0;
        bool operator==(const BuiltInRawValue&) const = default;
    };
    // The monitor already has a custom source with this value.
    struct DuplicateRawValue {
        std::uint16_t rawValue = 0;
        bool operator==(const DuplicateRawValue&) const = default;
    };
    struct EmptyName {
        bool operator==(const EmptyName&) const = default;
    };
    // The value text is not a number.
    struct InvalidRawValue {
        bool operator==(const InvalidRawValue&) const = default;
    };
    // The number is above 255.
    struct RawValueOutOfRange {
        bool operator==(const RawValueOutOfRange&) const = default;
    };

    using Case = std::variant<BuiltInRawValue, DuplicateRawValue, EmptyName, InvalidRawValue, RawValueOutOfRange>;
    Case value;

    static CustomDDCInputSourceValidationError builtInRawValue(std::uint16_t rawValue) {
        return {BuiltInRawValue{rawValue}};
    }
    static CustomDDCInputSourceValidationError duplicateRawValue(std::uint16_t rawValue) {
        return {DuplicateRawValue{rawValue}};
    }
    static CustomDDCInputSourceValidationError emptyName() { return {EmptyName{}}; }
    static CustomDDCInputSourceValidationError invalidRawValue() { return {InvalidRawValue{}}; }
    static CustomDDCInputSourceValidationError rawValueOutOfRange() { return {RawValueOutOfRange{}}; }

    std::string errorDescription() const;

    bool operator==(const CustomDDCInputSourceValidationError&) const = default;
};

} // namespace ulvo
