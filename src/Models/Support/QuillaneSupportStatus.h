#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Models/RawValue.h"

namespace ulvo {

// How far one thing works on a display, as the support summary tells the user.
enum class QuillaneSupportStatus {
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

inline constexpr std::array<QuillaneSupportStatus, 7> quillaneSupportStatusAllCases{
    QuillaneSupportStatus::available,     QuillaneSupportStatus::needsCheck,  QuillaneSupportStatus::checking,
    QuillaneSupportStatus::limited,       QuillaneSupportStatus::unavailable, QuillaneSupportStatus::explicitAdvanced,
    QuillaneSupportStatus::informational,
};

// The case name.
std::string rawValue(QuillaneSupportStatus status);
template <>
std::optional<QuillaneSupportStatus> fromRawValue<QuillaneSupportStatus>(std::string_view rawValue);

} // namespace ulvo
