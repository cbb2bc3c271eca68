#include "Models/ChangePlans/ChangePlanSideEffectPolicy.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto quillaneChangePlanSideEffectPolicyRawValues = rawValueTable<ChangePlanSideEffectPolicy>({
    {ChangePlanSideEffectPolicy::previewOnly, "previewOnly"},
    {ChangePlanSideEffectPolicy::requiresConfirmation, "requiresConfirmation"},
    {ChangePlanSideEffectPolicy::executesImmediately, "executesImmediately"},
});
static_assert(quillaneChangePlanSideEffectPolicyRawValues.listsExactly(quillaneChangePlanSideEffectPolicyAllCases));

std::string rawValue(ChangePlanSideEffectPolicy value) {
    return std::string(quillaneChangePlanSideEffectPolicyRawValues.rawValue(value));
}

template <>
std::optional<ChangePlanSideEffectPolicy> fromRawValue<ChangePlanSideEffectPolicy>(std::string_view rawValue) {
    return quillaneChangePlanSideEffectPolicyRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
