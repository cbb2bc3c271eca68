#include "Models/ChangePlans/QuillaneChangePlanRisk.h"

namespace ulvo {

std::string rawValue(QuillaneChangePlanRisk value) {
    switch (value) {
    case QuillaneChangePlanRisk::safe:
        return "safe";
    case QuillaneChangePlanRisk::reversible:
        return "reversible";
    case QuillaneChangePlanRisk::hardwarePersistent:
        return "hardwarePersistent";
    case QuillaneChangePlanRisk::screenLossRisk:
        return "screenLossRisk";
    }
    return "safe";
}

template <>
std::optional<QuillaneChangePlanRisk> fromRawValue<QuillaneChangePlanRisk>(std::string_view rawValue) {
    for (const auto value : quillaneChangePlanRiskAllCases) {
        if (ulvo::rawValue(value) == rawValue) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace ulvo
