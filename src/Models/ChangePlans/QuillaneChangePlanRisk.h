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
enum class QuillaneChangePlanRisk {
    safe,
    reversible,
    hardwarePersistent,
    screenLossRisk,
};

inline constexpr std::array<QuillaneChangePlanRisk, 4> quillaneChangePlanRiskAllCases{
    QuillaneChangePlanRisk::safe,
    QuillaneChangePlanRisk::reversible,
    QuillaneChangePlanRisk::hardwarePersistent,
    QuillaneChangePlanRisk::screenLossRisk,
};

std::string rawValue(QuillaneChangePlanRisk value);
template <>
std::optional<QuillaneChangePlanRisk> fromRawValue<QuillaneChangePlanRisk>(std::string_view rawValue);

} // namespace ulvo
