/*
 * Keeps the raw texts of the status markers in one table that serves both conversions, from marker
 * to text and from text to marker.
 */
#include "Models/Support/QuillaneStatusMarker.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto quillaneStatusMarkerRawValues = rawValueTable<QuillaneStatusMarker>(
    {
        {QuillaneStatusMarker::confirmed, "confirmed"},
        {QuillaneStatusMarker::unchecked, "unchecked"},
        {QuillaneStatusMarker::unsupported, "unsupported"},
        {QuillaneStatusMarker::needsAttention, "needsAttention"},
        {QuillaneStatusMarker::irreversible, "irreversible"},
    },
    QuillaneStatusMarker::unchecked);
// Ties the table to the header's case array at compile time; a marker missing from either one
// stops the build.
static_assert(quillaneStatusMarkerRawValues.listsExactly(quillaneStatusMarkerAllCases));

std::string rawValue(QuillaneStatusMarker marker) {
    // Builds a new string, so the caller owns the text it gets.
    return std::string(quillaneStatusMarkerRawValues.rawValue(marker));
}

template <>
std::optional<QuillaneStatusMarker> fromRawValue<QuillaneStatusMarker>(std::string_view rawValue) {
    return quillaneStatusMarkerRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
