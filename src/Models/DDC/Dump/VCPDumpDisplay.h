#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Models/DisplaySnapshot.h"
#include "Models/DDC/Dump/VCPDumpPrivacyMode.h"

namespace ulvo {

// Which display a VCP dump read.
struct VCPDumpDisplay {
    // True when the display is not the built-in one.
    bool selectedExternalDisplay = false;
    // The display's name, or "privacy-redacted".
    std::optional<std::string> displayName;
    // The display number; absent in a redacted report.
    std::optional<std::uint32_t> displayID;

    // The record of `display` as `privacyMode` allows.
    static VCPDumpDisplay make(const DisplaySnapshot& display, VCPDumpPrivacyMode privacyMode);

    bool operator==(const VCPDumpDisplay&) const = default;
};

// Absent optional fields are left out; "selectedExternalDisplay" is required.
void to_json(nlohmann::json& json, const VCPDumpDisplay& display);
void from_json(const nlohmann::json& json, VCPDumpDisplay& display);

} // namespace ulvo
