/*
 * Translates side-effect policies to raw text and back, both lookups reading the same constant
 * table so the spellings cannot drift apart.
 */
#include "Models/ChangePlans/QuillaneChangePlanSideEffectPolicy.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto quillaneChangePlanSideEffectPolicyRawValues = rawValueTable<QuillaneChangePlanSideEffectPolicy>({
    {QuillaneChangePlanSideEffectPolicy::previewOnly, "previewOnly"},
    {QuillaneChangePlanSideEffectPolicy::requiresConfirmation, "requiresConfirmation"},
    {QuillaneChangePlanSideEffectPolicy::executesImmediately, "executesImmediately"},
});
// The build fails if the table and the all-cases array differ, so adding or removing a policy
// means editing both.
static_assert(quillaneChangePlanSideEffectPolicyRawValues.listsExactly(quillaneChangePlanSideEffectPolicyAllCases));

std::string rawValue(QuillaneChangePlanSideEffectPolicy value) {
    return std::string(quillaneChangePlanSideEffectPolicyRawValues.rawValue(value));
}

template <>
std::optional<QuillaneChangePlanSideEffectPolicy> fromRawValue<QuillaneChangePlanSideEffectPolicy>(
    std::string_view rawValue) {
    return quillaneChangePlanSideEffectPolicyRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
