#include "Models/ChangePlans/ChangePlanControlPath.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto quillaneChangePlanControlPathRawValues = rawValueTable<ChangePlanControlPath>({
    {ChangePlanControlPath::settings, "settings"},
    {ChangePlanControlPath::software, "software"},
    {ChangePlanControlPath::nativeBrightness, "nativeBrightness"},
    {ChangePlanControlPath::ddc, "ddc"},
    {ChangePlanControlPath::colorProfile, "colorProfile"},
    {ChangePlanControlPath::displayMode, "displayMode"},
});
static_assert(quillaneChangePlanControlPathRawValues.listsExactly(quillaneChangePlanControlPathAllCases));

std::string rawValue(ChangePlanControlPath value) {
    return std::string(quillaneChangePlanControlPathRawValues.rawValue(value));
}

template <>
std::optional<ChangePlanControlPath> fromRawValue<ChangePlanControlPath>(std::string_view rawValue) {
    return quillaneChangePlanControlPathRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
