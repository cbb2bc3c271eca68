#include "Models/QuillaneOutputFilter.h"

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

namespace ulvo {

std::string rawValue(QuillaneOutputFilter filter) {
    switch (filter) {
    case QuillaneOutputFilter::none:
        return "none";
    case QuillaneOutputFilter::invert:
        return "invert";
    }
    return "none";
}

template <>
std::optional<QuillaneOutputFilter> fromRawValue<QuillaneOutputFilter>(std::string_view rawValue) {
    for (const auto filter : quillaneOutputFilterAllCases) {
        if (ulvo::rawValue(filter) == rawValue) {
            return filter;
        }
    }
    return std::nullopt;
}

void to_json(nlohmann::json& json, QuillaneOutputFilter filter) {
    json = rawValue(filter);
}

void from_json(const nlohmann::json& json, QuillaneOutputFilter& filter) {
    filter = json_decoding::enumerationCase<QuillaneOutputFilter>(json, "output filter");
}

} // namespace ulvo
