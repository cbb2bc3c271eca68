#include "Models/ChangePlans/QuillaneChangePlanControlPath.h"

namespace ulvo {

std::string rawValue(QuillaneChangePlanControlPath value) {
    switch (value) {
    case QuillaneChangePlanControlPath::settings:
        return "settings";
    case QuillaneChangePlanControlPath::software:
        return "software";
    case QuillaneChangePlanControlPath::nativeBrightness:
        return "nativeBrightness";
    case QuillaneChangePlanControlPath::ddc:
        return "ddc";
    case QuillaneChangePlanControlPath::colorProfile:
        return "colorProfile";
    case QuillaneChangePlanControlPath::displayMode:
        return "displayMode";
    }
    return "settings";
}

template <>
std::optional<QuillaneChangePlanControlPath> fromRawValue<QuillaneChangePlanControlPath>(std::string_view rawValue) {
    for (const auto value : quillaneChangePlanControlPathAllCases) {
        if (ulvo::rawValue(value) == rawValue) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace ulvo
