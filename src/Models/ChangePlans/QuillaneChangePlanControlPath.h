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
enum class QuillaneChangePlanControlPath {
    settings,
    software,
    nativeBrightness,
    ddc,
    colorProfile,
    displayMode,
};

inline constexpr std::array<QuillaneChangePlanControlPath, 6> quillaneChangePlanControlPathAllCases{
    QuillaneChangePlanControlPath::settings,         QuillaneChangePlanControlPath::software,
    QuillaneChangePlanControlPath::nativeBrightness, QuillaneChangePlanControlPath::ddc,
    QuillaneChangePlanControlPath::colorProfile,     QuillaneChangePlanControlPath::displayMode,
};

std::string rawValue(QuillaneChangePlanControlPath value);
template <>
std::optional<QuillaneChangePlanControlPath> fromRawValue<QuillaneChangePlanControlPath>(std::string_view rawValue);

} // namespace ulvo
