#include "Models/Support/StatusMarker.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto quillaneStatusMarkerRawValues = rawValueTable<StatusMarker>(
    {
        {StatusMarker::confirmed, "confirmed"},
        {StatusMarker::unchecked, "unchecked"},
        {StatusMarker::unsupported, "unsupported"},
        {StatusMarker::needsAttention, "needsAttention"},
        {StatusMarker::irreversible, "irreversible"},
    },
    StatusMarker::unchecked);
static_assert(quillaneStatusMarkerRawValues.listsExactly(quillaneStatusMarkerAllCases));

std::string rawValue(StatusMarker marker) {
    return std::string(quillaneStatusMarkerRawValues.rawValue(marker));
}

template <>
std::optional<StatusMarker> fromRawValue<StatusMarker>(std::string_view rawValue) {
    return quillaneStatusMarkerRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
