/*
 * Reads integers from JSON objects without silent wrapping or rounding. The number is handled by
 * how the library stores it, unsigned, signed or floating, because each form needs its own range
 * check before the cast. optionalInteger settles absence first and then relies on requiredInteger
 * for the rest, so both apply the same limits.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

namespace ulvo::json_decoding {

// The integer under `key`, which must be a JSON number with an integral value that fits
// `Integer` exactly (5 and 5.0 are read, 5.5, -1 for an unsigned field, 65536 for a 16-bit one
// and text fail the decoding).
template <typename Integer>
Integer requiredInteger(const nlohmann::json& object, const char* key) {
    // bool is an integral type in C++, so it has to be excluded by name.
    static_assert(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>);
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        throw JSONDecodingError(std::string("missing key \"") + key + "\"");
    }
    const auto outOfRange = [key] { return JSONDecodingError(std::string("\"") + key + "\" is out of range"); };
    // This test comes first because is_number_integer is also true for unsigned values. Read as
    // int64_t, a number above 2^63 - 1 would turn negative.
    if (found->is_number_unsigned()) {
        const auto value = found->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<Integer>::max())) {
            throw outOfRange();
        }
        return static_cast<Integer>(value);
    }
    if (found->is_number_integer()) {
        const auto value = found->get<std::int64_t>();
        // The sign is checked before the cast: -1 cast to uint64_t is 2^64 - 1, which a 64-bit
        // unsigned field would accept.
        if constexpr (std::is_unsigned_v<Integer>) {
            if (value < 0 || static_cast<std::uint64_t>(value) > std::numeric_limits<Integer>::max()) {
                throw outOfRange();
            }
        } else {
            if (value < static_cast<std::int64_t>(std::numeric_limits<Integer>::min()) ||
                value > static_cast<std::int64_t>(std::numeric_limits<Integer>::max())) {
                throw outOfRange();
            }
        }
        return static_cast<Integer>(value);
    }
    if (found->is_number_float()) {
        // The upper bound is exclusive, max + 1: for 16 bits, 65535.0 passes and 65536.0 fails.
        // For 64 bits, max already rounds up to 2^64 as a double, so "greater than max" would let
        // 2^64 through to an undefined cast.
        const double value = found->get<double>();
        // The bounds are compared as doubles: -2^63 and 2^64 are exact there.
        if (!std::isfinite(value) || std::trunc(value) != value ||
            value < static_cast<double>(std::numeric_limits<Integer>::min()) ||
            value >= static_cast<double>(std::numeric_limits<Integer>::max()) + 1.0) {
            throw outOfRange();
        }
        return static_cast<Integer>(value);
    }
    throw JSONDecodingError(std::string("\"") + key + "\" is not a number");
}

template <typename Integer>
std::optional<Integer> optionalInteger(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return std::nullopt;
    }
    // Only an absent or null member gives nothing; a present value of the wrong kind or range
    // still throws.
    return requiredInteger<Integer>(object, key);
}

} // namespace ulvo::json_decoding
