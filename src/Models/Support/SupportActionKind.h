#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Models/RawValue.h"

namespace ulvo {

// What a support button asks its host to do. The host carries the request out and ignores
// disabled actions.
enum class SupportActionKind {
    // Start a monitor check of the display (never for a built-in display or while the display
    // is busy with monitor traffic).
    probeDDC,
    // Show the display page's monitor-controls section.
    openHardwareSection,
    // Open the settings window, where the diagnostic report preview is made.
    openSettingsDiagnostics,
    // Show the colour fine-tuning section; also used, disabled, for a checklist that only reads.
    readOnlyChecklist,
};

inline constexpr std::array<SupportActionKind, 4> supportActionKindAllCases{
    SupportActionKind::probeDDC,
    SupportActionKind::openHardwareSection,
    SupportActionKind::openSettingsDiagnostics,
    SupportActionKind::readOnlyChecklist,
};

// The case name.
std::string rawValue(SupportActionKind kind);
template <>
std::optional<SupportActionKind> fromRawValue<SupportActionKind>(std::string_view rawValue);

} // namespace ulvo
