/*
 * Maps the risk levels of a change plan to their raw text and back, using one shared table.
 */
#include "Models/ChangePlans/ChangePlanRisk.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto changePlanRiskRawValues = rawValueTable<ChangePlanRisk>({
    {ChangePlanRisk::safe, "safe"},
    {ChangePlanRisk::reversible, "reversible"},
    {ChangePlanRisk::hardwarePersistent, "hardwarePersistent"},
    {ChangePlanRisk::screenLossRisk, "screenLossRisk"},
});
// Stops the build when listsExactly rejects the table for changePlanRiskAllCases, so edit both
// together.
static_assert(changePlanRiskRawValues.listsExactly(changePlanRiskAllCases));

std::string rawValue(ChangePlanRisk value) {
    return std::string(changePlanRiskRawValues.rawValue(value));
}

template <>
std::optional<ChangePlanRisk> fromRawValue<ChangePlanRisk>(std::string_view rawValue) {
    return changePlanRiskRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
