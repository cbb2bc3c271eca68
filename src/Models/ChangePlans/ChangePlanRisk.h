#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Models/RawValue.h"

namespace ulvo {

// How risky a planned change is: nothing visible changes; it can be undone; it stays in the
// monitor itself; the picture may be lost until the previous mode is restored.
// Shown as its raw text, which equals the case name.
enum class ChangePlanRisk {
    safe,
    reversible,
    hardwarePersistent,
    screenLossRisk,
};

inline constexpr std::array<ChangePlanRisk, 4> changePlanRiskAllCases{
    ChangePlanRisk::safe,
    ChangePlanRisk::reversible,
    ChangePlanRisk::hardwarePersistent,
    ChangePlanRisk::screenLossRisk,
};

std::string rawValue(ChangePlanRisk value);
template <>
std::optional<ChangePlanRisk> fromRawValue<ChangePlanRisk>(std::string_view rawValue);

} // namespace ulvo
