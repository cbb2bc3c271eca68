/*
 * Translates risk levels to raw text and back, with one constant table serving both directions.
 */
#include "Models/ChangePlans/QuillaneChangePlanRisk.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto quillaneChangePlanRiskRawValues = rawValueTable<QuillaneChangePlanRisk>({
    {QuillaneChangePlanRisk::safe, "safe"},
    {QuillaneChangePlanRisk::reversible, "reversible"},
    {QuillaneChangePlanRisk::hardwarePersistent, "hardwarePersistent"},
    {QuillaneChangePlanRisk::screenLossRisk, "screenLossRisk"},
});
// Ties the table to the all-cases array at compile time: a risk listed in one and absent from the
// other breaks the build.
static_assert(quillaneChangePlanRiskRawValues.listsExactly(quillaneChangePlanRiskAllCases));

std::string rawValue(QuillaneChangePlanRisk value) {
    return std::string(quillaneChangePlanRiskRawValues.rawValue(value));
}

template <>
std::optional<QuillaneChangePlanRisk> fromRawValue<QuillaneChangePlanRisk>(std::string_view rawValue) {
    return quillaneChangePlanRiskRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
