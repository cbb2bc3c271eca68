#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Models/RawValue.h"

namespace ulvo {

// How far one thing works on a display, as the support summary tells the user.
enum class SupportStatus {
    // Works now without further steps.
    available,
    // A monitor check must run (or run again) before monitor controls are offered.
    needsCheck,
    // A monitor check of the display is running.
    checking,
    // Only part of it works.
    limited,
    // Not possible on this display or connection.
    unavailable,
    // Shown only when the user opens it.
    explicitAdvanced,
    // Information only, nothing to fix.
    informational,
};

inline constexpr std::array<SupportStatus, 7> supportStatusAllCases{
    SupportStatus::available,   SupportStatus::needsCheck,       SupportStatus::checking,      SupportStatus::limited,
    SupportStatus::unavailable, SupportStatus::explicitAdvanced, SupportStatus::informational,
};

// The case name.
std::string rawValue(SupportStatus status);
template <>
std::optional<SupportStatus> fromRawValue<SupportStatus>(std::string_view rawValue);

} // namespace ulvo
