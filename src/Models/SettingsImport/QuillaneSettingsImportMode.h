#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Models/RawValue.h"

namespace ulvo {

// How much of a settings document an import takes.
enum class QuillaneSettingsImportMode {
    // The common settings and the per-display values, moved to the chosen connected displays.
    fullWithDisplayMapping,
    // The common settings only; this machine keeps its per-display values and its selection.
    globalOnly,
};

inline constexpr std::array<QuillaneSettingsImportMode, 2> quillaneSettingsImportModeAllCases{
    QuillaneSettingsImportMode::fullWithDisplayMapping,
    QuillaneSettingsImportMode::globalOnly,
};

std::string rawValue(QuillaneSettingsImportMode mode);
template <>
std::optional<QuillaneSettingsImportMode> fromRawValue<QuillaneSettingsImportMode>(std::string_view rawValue);

} // namespace ulvo
