#include "Models/Diagnostics/DiagnosticEnvironment.h"

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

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
    environment.macOSVersion = std::move(operatingSystemVersionString);
    return environment;
}

void to_json(nlohmann::json& json, const DiagnosticEnvironment& environment) {
    json = nlohmann::json::object();
    json["appName"] = environment.appName;
    json["appVersion"] = environment.appVersion;
    json["buildVersion"] = environment.buildVersion;
    json["macOSVersion"] = environment.macOSVersion;
}

void from_json(const nlohmann::json& json, DiagnosticEnvironment& environment) {
    using namespace json_decoding;
    requireObject(json, "DiagnosticEnvironment");
    DiagnosticEnvironment decoded;
    decoded.appName = requiredString(json, "appName");
    decoded.appVersion = requiredString(json, "appVersion");
    decoded.buildVersion = requiredString(json, "buildVersion");
    decoded.macOSVersion = requiredString(json, "macOSVersion");
    environment = std::move(decoded);
}

} // namespace ulvo
