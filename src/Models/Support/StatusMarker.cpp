/*
 * Converts status markers to and from their case names through one compile-time table, so both
 * directions use the same spelling.
 */
#include "Models/Support/StatusMarker.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto statusMarkerRawValues = rawValueTable<StatusMarker>(
    {
        {StatusMarker::confirmed, "confirmed"},
        {StatusMarker::unchecked, "unchecked"},
        {StatusMarker::unsupported, "unsupported"},
        {StatusMarker::needsAttention, "needsAttention"},
        {StatusMarker::irreversible, "irreversible"},
    },
    StatusMarker::unchecked);
// Fails the build if the table and the case list differ, which keeps a newly added marker from
// lacking a name.
static_assert(statusMarkerRawValues.listsExactly(statusMarkerAllCases));

std::string rawValue(StatusMarker marker) {
    return std::string(statusMarkerRawValues.rawValue(marker));
}

template <>
std::optional<StatusMarker> fromRawValue<StatusMarker>(std::string_view rawValue) {
    return statusMarkerRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
