/*
 * Converts a control path to and from its text through one compile-time table, so both directions
 * read the same pairs.
 */
#include "Models/ChangePlans/ChangePlanControlPath.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto changePlanControlPathRawValues = rawValueTable<ChangePlanControlPath>({
    {ChangePlanControlPath::settings, "settings"},
    {ChangePlanControlPath::software, "software"},
    {ChangePlanControlPath::nativeBrightness, "nativeBrightness"},
    {ChangePlanControlPath::ddc, "ddc"},
    {ChangePlanControlPath::colorProfile, "colorProfile"},
    {ChangePlanControlPath::displayMode, "displayMode"},
});
// Compilation stops when listsExactly is false for the array of cases, so the table and
// changePlanControlPathAllCases have to be changed together.
static_assert(changePlanControlPathRawValues.listsExactly(changePlanControlPathAllCases));

std::string rawValue(ChangePlanControlPath value) {
    return std::string(changePlanControlPathRawValues.rawValue(value));
}

template <>
std::optional<ChangePlanControlPath> fromRawValue<ChangePlanControlPath>(std::string_view rawValue) {
    return changePlanControlPathRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
