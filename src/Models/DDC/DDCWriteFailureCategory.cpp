#include "Models/DDC/DDCWriteFailureCategory.h"

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

namespace ulvo {

std::string rawValue(DDCWriteFailureCategory category) {
    switch (category) {
    case DDCWriteFailureCategory::timeout:
        return "timeout";
    case DDCWriteFailureCategory::readBackMismatch:
        return "readBackMismatch";
    case DDCWriteFailureCategory::transportFailure:
        return "transportFailure";
    case DDCWriteFailureCategory::settling:
        return "settling";
    case DDCWriteFailureCategory::cancelled:
        return "cancelled";
    case DDCWriteFailureCategory::unknown:
        return "unknown";
    }
    return "unknown";
}

template <>
std::optional<DDCWriteFailureCategory> fromRawValue<DDCWriteFailureCategory>(std::string_view rawValue) {
    for (const auto category : ddcWriteFailureCategoryAllCases) {
        if (ulvo::rawValue(category) == rawValue) {
            return category;
        }
    }
    return std::nullopt;
}

void to_json(nlohmann::json& json, DDCWriteFailureCategory category) {
    json = rawValue(category);
}

void from_json(const nlohmann::json& json, DDCWriteFailureCategory& category) {
    category = json_decoding::enumerationCase<DDCWriteFailureCategory>(json, "write failure category");
}

} // namespace ulvo
