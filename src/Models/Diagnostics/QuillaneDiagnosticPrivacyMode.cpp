#include "Models/Diagnostics/QuillaneDiagnosticPrivacyMode.h"

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

namespace ulvo {

std::string rawValue(QuillaneDiagnosticPrivacyMode mode) {
    switch (mode) {
    case QuillaneDiagnosticPrivacyMode::privacyPreserving:
        return "privacyPreserving";
    case QuillaneDiagnosticPrivacyMode::hardwareDetails:
        return "hardwareDetails";
    }
    return "privacyPreserving";
}

template <>
std::optional<QuillaneDiagnosticPrivacyMode> fromRawValue<QuillaneDiagnosticPrivacyMode>(
    std::string_view rawValue) {
    for (const auto mode : quillaneDiagnosticPrivacyModeAllCases) {
        if (ulvo::rawValue(mode) == rawValue) {
            return mode;
        }
    }
    return std::nullopt;
}

void to_json(nlohmann::json& json, QuillaneDiagnosticPrivacyMode mode) {
    json = rawValue(mode);
}

void from_json(const nlohmann::json& json, QuillaneDiagnosticPrivacyMode& mode) {
    mode = json_decoding::enumerationCase<QuillaneDiagnosticPrivacyMode>(json, "privacy mode");
}

} // namespace ulvo
