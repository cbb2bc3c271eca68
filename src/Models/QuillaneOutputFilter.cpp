/*
 * Converts an output filter to and from its raw text and JSON. A single constexpr table backs both
 * directions, and the JSON functions reach it through the raw-value conversions.
 */
#include "Models/QuillaneOutputFilter.h"

#include <nlohmann/json.hpp>

#include "Foundation/RawValueTable.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

constexpr auto quillaneOutputFilterRawValues = rawValueTable<QuillaneOutputFilter>({
    {QuillaneOutputFilter::none, "none"},
    {QuillaneOutputFilter::invert, "invert"},
});
// A filter missing from either the table or quillaneOutputFilterAllCases fails the build here.
static_assert(quillaneOutputFilterRawValues.listsExactly(quillaneOutputFilterAllCases));

std::string rawValue(QuillaneOutputFilter filter) {
    return std::string(quillaneOutputFilterRawValues.rawValue(filter));
}

template <>
std::optional<QuillaneOutputFilter> fromRawValue<QuillaneOutputFilter>(std::string_view rawValue) {
    return quillaneOutputFilterRawValues.fromRawValue(rawValue);
}

void to_json(nlohmann::json& json, QuillaneOutputFilter filter) {
    json = rawValue(filter);
}

// The filter is assigned only after the conversion returns, so a throw leaves the caller's value
// as it was.
void from_json(const nlohmann::json& json, QuillaneOutputFilter& filter) {
    filter = json_decoding::enumerationCase<QuillaneOutputFilter>(json, "output filter");
}

} // namespace ulvo
