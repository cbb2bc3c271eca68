/*
 * Converts the reason for a write request to and from its raw text, using one compile-time table
 * for both directions.
 */
#include "Models/DDC/DDCWriteRequestKind.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

// These kinds include no unknown case, so the table is built without the second argument that the
// failure category table passes.
constexpr auto ddcWriteRequestKindRawValues = rawValueTable<DDCWriteRequestKind>({
    {DDCWriteRequestKind::sliderFinalValue, "sliderFinalValue"},
    {DDCWriteRequestKind::discreteAction, "discreteAction"},
    {DDCWriteRequestKind::brightnessHotKey, "brightnessHotKey"},
    {DDCWriteRequestKind::brightnessSync, "brightnessSync"},
    {DDCWriteRequestKind::emergencyRecovery, "emergencyRecovery"},
});
// Adding a kind to the table but not to the header's list, or the reverse, fails the build.
static_assert(ddcWriteRequestKindRawValues.listsExactly(ddcWriteRequestKindAllCases));

std::string rawValue(DDCWriteRequestKind kind) {
    return std::string(ddcWriteRequestKindRawValues.rawValue(kind));
}

template <>
std::optional<DDCWriteRequestKind> fromRawValue<DDCWriteRequestKind>(std::string_view rawValue) {
    return ddcWriteRequestKindRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
