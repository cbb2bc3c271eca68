#include "Models/ChangePlans/ChangePlanRisk.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto quillaneChangePlanRiskRawValues = rawValueTable<ChangePlanRisk>({
    {ChangePlanRisk::safe, "safe"},
    {ChangePlanRisk::reversible, "reversible"},
    {ChangePlanRisk::hardwarePersistent, "hardwarePersistent"},
    {ChangePlanRisk::screenLossRisk, "screenLossRisk"},
});
static_assert(quillaneChangePlanRiskRawValues.listsExactly(quillaneChangePlanRiskAllCases));

std::string rawValue(ChangePlanRisk value) {
    return std::string(quillaneChangePlanRiskRawValues.rawValue(value));
}

template <>
std::optional<ChangePlanRisk> fromRawValue<ChangePlanRisk>(std::string_view rawValue) {
    return quillaneChangePlanRiskRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
