#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Models/RawValue.h"

namespace ulvo {

// When a planned line takes effect: shown for comparison and never executed; only when the
// user confirms; at once.
// Shown as its raw text, which equals the case name.
enum class ChangePlanSideEffectPolicy {
    previewOnly,
    requiresConfirmation,
    executesImmediately,
};

inline constexpr std::array<ChangePlanSideEffectPolicy, 3> changePlanSideEffectPolicyAllCases{
    ChangePlanSideEffectPolicy::previewOnly,
    ChangePlanSideEffectPolicy::requiresConfirmation,
    ChangePlanSideEffectPolicy::executesImmediately,
};

std::string rawValue(ChangePlanSideEffectPolicy value);
template <>
std::optional<ChangePlanSideEffectPolicy> fromRawValue<ChangePlanSideEffectPolicy>(std::string_view rawValue);

} // namespace ulvo
