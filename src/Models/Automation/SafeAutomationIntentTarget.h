#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Models/RawValue.h"

namespace ulvo {

// Which displays a safe-automation action is aimed at, as other programs name it. There is no
// implicit choice: a caller picks every visible display or one display it names by selector.
enum class SafeAutomationIntentTarget {
    allVisible,
    display,
};

inline constexpr std::array<SafeAutomationIntentTarget, 2> safeAutomationIntentTargetAllCases{
    SafeAutomationIntentTarget::allVisible,
    SafeAutomationIntentTarget::display,
};

// "allVisible" or "display".
std::string rawValue(SafeAutomationIntentTarget target);
template <>
std::optional<SafeAutomationIntentTarget> fromRawValue<SafeAutomationIntentTarget>(std::string_view rawValue);

// The English text a chooser shows for the case ("All visible displays", "One display selector").
std::string_view displayRepresentation(SafeAutomationIntentTarget target);

// The English name a chooser shows for the type.
inline constexpr std::string_view safeAutomationIntentTargetTypeDisplayRepresentation = "Ulvo Safe Automation Target";

// Why `rawValue` names no target, listing the raw values that do with their texts, for a caller
// that passed an unknown one.
std::string unknownSafeAutomationIntentTargetText(std::string_view rawValue);

} // namespace ulvo
