#include "Models/Diagnostics/DiagnosticEnvironment.h"

#include "Models/JSONMembers.h"

namespace ulvo {
namespace {

std::string textEntry(const nlohmann::json& dictionary, const char* key) {
    if (!dictionary.is_object()) {
        return DiagnosticEnvironment::unknownVersion;
    }
    const auto found = dictionary.find(key);
    if (found == dictionary.end() || !found->is_string()) {
        return DiagnosticEnvironment::unknownVersion;
    }
    return found->get<std::string>();
}

} // namespace

DiagnosticEnvironment DiagnosticEnvironment::current(const nlohmann::json& bundleInformation,
                                                     std::string operatingSystemVersionString) {
    DiagnosticEnvironment environment;
    environment.appVersion = textEntry(bundleInformation, "CFBundleShortVersionString");
    environment.buildVersion = textEntry(bundleInformation, "CFBundleVersion");
    environment.operatingSystemVersion = std::move(operatingSystemVersionString);
    return environment;
}

// clang-format off
constexpr auto diagnosticEnvironmentMembers = jsonMembers(
    jsonMember("appName", &DiagnosticEnvironment::appName),
    jsonMember("appVersion", &DiagnosticEnvironment::appVersion),
    jsonMember("buildVersion", &DiagnosticEnvironment::buildVersion),
    jsonMember("operatingSystemVersion", &DiagnosticEnvironment::operatingSystemVersion));
ULVO_JSON_WRITTEN_BY_MEMBERS(DiagnosticEnvironment, diagnosticEnvironmentMembers)
// clang-format on

void from_json(const nlohmann::json& json, DiagnosticEnvironment& environment) {
    // Reports written before this key was named for what it holds carry the version under
    // "macOSVersion"; they read the same.
    if (json.is_object() && !json.contains("operatingSystemVersion") && json.contains("macOSVersion")) {
        nlohmann::json renamed = json;
        renamed["operatingSystemVersion"] = std::move(renamed["macOSVersion"]);
        renamed.erase("macOSVersion");
        diagnosticEnvironmentMembers.read(renamed, environment, "DiagnosticEnvironment");
    } else {
        diagnosticEnvironmentMembers.read(json, environment, "DiagnosticEnvironment");
    }
}

} // namespace ulvo
