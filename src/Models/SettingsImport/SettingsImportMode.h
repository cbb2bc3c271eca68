#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Models/RawValue.h"

namespace ulvo {

// How much of a settings document an import takes.
enum class SettingsImportMode {
    // The common settings and the per-display values, moved to the chosen connected displays.
    fullWithDisplayMapping,
    // The common settings only; this machine keeps its per-display values and its selection.
    globalOnly,
};

inline constexpr std::array<SettingsImportMode, 2> settingsImportModeAllCases{
    SettingsImportMode::fullWithDisplayMapping,
    SettingsImportMode::globalOnly,
};

std::string rawValue(SettingsImportMode mode);
template <>
std::optional<SettingsImportMode> fromRawValue<SettingsImportMode>(std::string_view rawValue);

} // namespace ulvo
