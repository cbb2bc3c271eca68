#include "Models/DesiredState/DisplayDesiredStatePlanStatus.h"

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

namespace ulvo {

std::string rawValue(DisplayDesiredStatePlanStatus status) {
    switch (status) {
    case DisplayDesiredStatePlanStatus::planned:
        return "planned";
    case DisplayDesiredStatePlanStatus::drift:
        return "drift";
    case DisplayDesiredStatePlanStatus::unchanged:
        return "unchanged";
    case DisplayDesiredStatePlanStatus::blocked:
        return "blocked";
    }
    return "blocked";
}

template <>
std::optional<DisplayDesiredStatePlanStatus> fromRawValue<DisplayDesiredStatePlanStatus>(std::string_view rawValue) {
    for (const auto status : displayDesiredStatePlanStatusAllCases) {
        if (ulvo::rawValue(status) == rawValue) {
            return status;
        }
    }
    return std::nullopt;
}

void to_json(nlohmann::json& json, DisplayDesiredStatePlanStatus status) {
    json = rawValue(status);
}

void from_json(const nlohmann::json& json, DisplayDesiredStatePlanStatus& status) {
    status = json_decoding::enumerationCase<DisplayDesiredStatePlanStatus>(json, "desired-state plan status");
}

} // namespace ulvo
