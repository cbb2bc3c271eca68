/*
 * Gives each side-effect policy its raw text and looks a policy up from that text, both through a
 * single table.
 */
#include "Models/ChangePlans/ChangePlanSideEffectPolicy.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

// CLIResponse::ChangePlan::from puts these texts into its records, so rewording one changes what
// scripts read.
constexpr auto changePlanSideEffectPolicyRawValues = rawValueTable<ChangePlanSideEffectPolicy>({
    {ChangePlanSideEffectPolicy::previewOnly, "previewOnly"},
    {ChangePlanSideEffectPolicy::requiresConfirmation, "requiresConfirmation"},
    {ChangePlanSideEffectPolicy::executesImmediately, "executesImmediately"},
});
static_assert(changePlanSideEffectPolicyRawValues.listsExactly(changePlanSideEffectPolicyAllCases));

std::string rawValue(ChangePlanSideEffectPolicy value) {
    return std::string(changePlanSideEffectPolicyRawValues.rawValue(value));
}

template <>
std::optional<ChangePlanSideEffectPolicy> fromRawValue<ChangePlanSideEffectPolicy>(std::string_view rawValue) {
    return changePlanSideEffectPolicyRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
