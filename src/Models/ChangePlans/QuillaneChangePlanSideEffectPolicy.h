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
enum class QuillaneChangePlanSideEffectPolicy {
    previewOnly,
    requiresConfirmation,
    executesImmediately,
};

inline constexpr std::array<QuillaneChangePlanSideEffectPolicy, 3> quillaneChangePlanSideEffectPolicyAllCases{
    QuillaneChangePlanSideEffectPolicy::previewOnly,
    QuillaneChangePlanSideEffectPolicy::requiresConfirmation,
    QuillaneChangePlanSideEffectPolicy::executesImmediately,
};

std::string rawValue(QuillaneChangePlanSideEffectPolicy value);
template <>
std::optional<QuillaneChangePlanSideEffectPolicy> fromRawValue<QuillaneChangePlanSideEffectPolicy>(
    std::string_view rawValue);

} // namespace ulvo
