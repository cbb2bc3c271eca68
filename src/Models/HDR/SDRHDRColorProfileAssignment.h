#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace ulvo {

// Which colour profile one display should use while it shows standard and while it shows high
// dynamic range; the store switches the display's default profile when its range changes.
// One per display, identified by `displayIdentityRawValue`.
struct SDRHDRColorProfileAssignment {
    std::string displayIdentityRawValue;
    // Profile identifiers as the colour-profile records name their profiles.
    std::optional<std::string> sdrProfileID;
    std::optional<std::string> hdrProfileID;
    // Automatic switching is on for this display.
    bool isEnabled = false;

    bool operator==(const SDRHDRColorProfileAssignment&) const = default;
};

// "displayIdentityRawValue" and "isEnabled" are always written and required; the profile ids
// are written only when present and read as absent when missing or null. Unlisted keys are
// ignored. Throws JSONDecodingError.
void to_json(nlohmann::json& json, const SDRHDRColorProfileAssignment& assignment);
void from_json(const nlohmann::json& json, SDRHDRColorProfileAssignment& assignment);

} // namespace ulvo

template <>
struct std::hash<ulvo::SDRHDRColorProfileAssignment> {
    std::size_t operator()(const ulvo::SDRHDRColorProfileAssignment& assignment) const noexcept;
};
