#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Models/DisplaySnapshot.h"

namespace ulvo {

// What a display says about itself, as the key of everything saved per display. The display
// number is useless for that (it changes on reconnection); the raw value is built from vendor,
// model, serial (or, without serial, the sanitised name) and the built-in flag:
//   vendor-1234-model-5678-serial-901-external
//   vendor-1234-model-5678-serial-missing-name-Studio-Panel-external
// Two displays without an EDID that would share one carry what tells them apart
// (DisplaySnapshot::twinDistinction) before the role:
//   vendor-0-model-0-serial-missing-name-Built-in-Display-serial-0xC0FFEE-2-builtin
struct DisplayIdentity {
    std::string rawValue;
    // The snapshot's name when the identity was made, not sanitised.
    std::string displayName;
    bool hasReliableSerial = false;

    static DisplayIdentity of(const DisplaySnapshot& snapshot);

    // The name as it appears in a raw value: letters, marks and digits of any script, "-" and
    // "_" are kept; every other scalar (and every invalid byte sequence) becomes one "-".
    static std::string sanitizedName(std::string_view name);

    bool operator==(const DisplayIdentity&) const = default;
};

// All three keys are written and required.
void to_json(nlohmann::json& json, const DisplayIdentity& identity);
void from_json(const nlohmann::json& json, DisplayIdentity& identity);

} // namespace ulvo

template <>
struct std::hash<ulvo::DisplayIdentity> {
    std::size_t operator()(const ulvo::DisplayIdentity& identity) const noexcept;
};
