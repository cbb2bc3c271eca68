#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Models/RawValue.h"

namespace ulvo {

// Which displays a shortcut's safe automation is aimed at, as other programs name it. There is no
// implicit choice: a caller picks every visible display or one display it names by selector.
enum class QuillaneSafeAutomationIntentTarget {
    allVisible,
    display,
};

inline constexpr std::array<QuillaneSafeAutomationIntentTarget, 2> quillaneSafeAutomationIntentTargetAllCases{
    QuillaneSafeAutomationIntentTarget::allVisible,
    QuillaneSafeAutomationIntentTarget::display,
};

// "allVisible" or "display".
std::string rawValue(QuillaneSafeAutomationIntentTarget target);
template <>
std::optional<QuillaneSafeAutomationIntentTarget> fromRawValue<QuillaneSafeAutomationIntentTarget>(
    std::string_view rawValue);

// The English text a chooser shows for the case ("All visible displays", "One display selector").
std::string_view displayRepresentation(QuillaneSafeAutomationIntentTarget target);

// The English name a chooser shows for the type.
inline constexpr std::string_view quillaneSafeAutomationIntentTargetTypeDisplayRepresentation =
    "Ulvo Safe Automation Target";

// Why `rawValue` names no target, listing the raw values that do with their texts, for a caller
// that passed an unknown one.
std::string unknownSafeAutomationIntentTargetText(std::string_view rawValue);

} // namespace ulvo
