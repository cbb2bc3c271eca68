/*
 * Translates control paths to raw text and back through one constant table, so both directions
 * share the same spellings.
 */
#include "Models/ChangePlans/QuillaneChangePlanControlPath.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto quillaneChangePlanControlPathRawValues = rawValueTable<QuillaneChangePlanControlPath>({
    {QuillaneChangePlanControlPath::settings, "settings"},
    {QuillaneChangePlanControlPath::software, "software"},
    {QuillaneChangePlanControlPath::nativeBrightness, "nativeBrightness"},
    {QuillaneChangePlanControlPath::ddc, "ddc"},
    {QuillaneChangePlanControlPath::colorProfile, "colorProfile"},
    {QuillaneChangePlanControlPath::displayMode, "displayMode"},
});
// Compilation stops when the table and the all-cases array disagree, so a case added to the array
// needs its row here too.
static_assert(quillaneChangePlanControlPathRawValues.listsExactly(quillaneChangePlanControlPathAllCases));

std::string rawValue(QuillaneChangePlanControlPath value) {
    return std::string(quillaneChangePlanControlPathRawValues.rawValue(value));
}

// The optional result leaves it to the caller to handle text that names no control path.
template <>
std::optional<QuillaneChangePlanControlPath> fromRawValue<QuillaneChangePlanControlPath>(std::string_view rawValue) {
    return quillaneChangePlanControlPathRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
