#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Models/RawValue.h"

namespace ulvo {

// How a planned change reaches the display: saved settings only, software colour (gamma
// tables), built-in brightness through the platform's display service, a DDC/CI write to the
// monitor, a colour profile, or a display-mode switch.
// Shown as its raw text, which equals the case name.
enum class ChangePlanControlPath {
    settings,
    software,
    nativeBrightness,
    ddc,
    colorProfile,
    displayMode,
};

inline constexpr std::array<ChangePlanControlPath, 6> changePlanControlPathAllCases{
    ChangePlanControlPath::settings, ChangePlanControlPath::software,     ChangePlanControlPath::nativeBrightness,
    ChangePlanControlPath::ddc,      ChangePlanControlPath::colorProfile, ChangePlanControlPath::displayMode,
};

std::string rawValue(ChangePlanControlPath value);
template <>
std::optional<ChangePlanControlPath> fromRawValue<ChangePlanControlPath>(std::string_view rawValue);

} // namespace ulvo
