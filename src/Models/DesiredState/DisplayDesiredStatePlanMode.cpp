#include "Models/DesiredState/DisplayDesiredStatePlanMode.h"

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

namespace ulvo {

std::string rawValue(DisplayDesiredStatePlanMode mode) {
    switch (mode) {
    case DisplayDesiredStatePlanMode::plan:
        return "plan";
    case DisplayDesiredStatePlanMode::drift:
        return "drift";
    }
    return "plan";
}

template <>
std::optional<DisplayDesiredStatePlanMode> fromRawValue<DisplayDesiredStatePlanMode>(std::string_view rawValue) {
    for (const auto mode : displayDesiredStatePlanModeAllCases) {
        if (ulvo::rawValue(mode) == rawValue) {
            return mode;
        }
    }
    return std::nullopt;
}

void to_json(nlohmann::json& json, DisplayDesiredStatePlanMode mode) {
    json = rawValue(mode);
}

void from_json(const nlohmann::json& json, DisplayDesiredStatePlanMode& mode) {
    mode = json_decoding::enumerationCase<DisplayDesiredStatePlanMode>(json, "desired-state plan mode");
}

} // namespace ulvo
