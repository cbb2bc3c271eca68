/*
 * Converts the filter to and from text through a single table, so the JSON functions and the
 * raw-value functions share the same spelling. Changing a string here changes what JSON must
 * contain to be read.
 */
#include "Models/OutputFilter.h"

#include <nlohmann/json.hpp>

#include "Foundation/RawValueTable.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

constexpr auto outputFilterRawValues = rawValueTable<OutputFilter>({
    {OutputFilter::none, "none"},
    {OutputFilter::invert, "invert"},
});
static_assert(outputFilterRawValues.listsExactly(outputFilterAllCases));

std::string rawValue(OutputFilter filter) {
    return std::string(outputFilterRawValues.rawValue(filter));
}

template <>
std::optional<OutputFilter> fromRawValue<OutputFilter>(std::string_view rawValue) {
    return outputFilterRawValues.fromRawValue(rawValue);
}

void to_json(nlohmann::json& json, OutputFilter filter) {
    json = rawValue(filter);
}

void from_json(const nlohmann::json& json, OutputFilter& filter) {
    // If decoding throws, the assignment does not happen and `filter` keeps its earlier value.
    filter = json_decoding::enumerationCase<OutputFilter>(json, "output filter");
}

} // namespace ulvo
