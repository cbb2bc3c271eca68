/*
 * Gathers the application and system versions for a report and converts them to and from JSON.
 * Collecting is lenient, with a placeholder for a version the bundle information lacks, while
 * decoding insists on all four members. The member names in to_json and from_json have to stay the
 * same for a written environment to be readable.
 */
#include "Models/Diagnostics/QuillaneDiagnosticEnvironment.h"

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

namespace ulvo {
namespace {

std::string textEntry(const nlohmann::json& dictionary, const char* key) {
    if (!dictionary.is_object()) {
        return QuillaneDiagnosticEnvironment::unknownVersion;
    }
    // A missing key and a value of another type, such as the number 42, end in the same
    // placeholder. The type check also keeps get from throwing.
    const auto found = dictionary.find(key);
    if (found == dictionary.end() || !found->is_string()) {
        return QuillaneDiagnosticEnvironment::unknownVersion;
    }
    return found->get<std::string>();
}

} // namespace

QuillaneDiagnosticEnvironment QuillaneDiagnosticEnvironment::current(const nlohmann::json& bundleInformation,
                                                                     std::string operatingSystemVersionString) {
    // appName keeps its default, since the bundle information is asked for the two versions only.
    QuillaneDiagnosticEnvironment environment;
    environment.appVersion = textEntry(bundleInformation, "CFBundleShortVersionString");
    environment.buildVersion = textEntry(bundleInformation, "CFBundleVersion");
    environment.macOSVersion = std::move(operatingSystemVersionString);
    return environment;
}

void to_json(nlohmann::json& json, const QuillaneDiagnosticEnvironment& environment) {
    json = nlohmann::json::object();
    json["appName"] = environment.appName;
    json["appVersion"] = environment.appVersion;
    json["buildVersion"] = environment.buildVersion;
    json["macOSVersion"] = environment.macOSVersion;
}

void from_json(const nlohmann::json& json, QuillaneDiagnosticEnvironment& environment) {
    using namespace json_decoding;
    requireObject(json, "QuillaneDiagnosticEnvironment");
    // Decoding fills a local value first, so an exception from any member leaves the caller's
    // environment as it was.
    QuillaneDiagnosticEnvironment decoded;
    decoded.appName = requiredString(json, "appName");
    decoded.appVersion = requiredString(json, "appVersion");
    decoded.buildVersion = requiredString(json, "buildVersion");
    decoded.macOSVersion = requiredString(json, "macOSVersion");
    environment = std::move(decoded);
}

} // namespace ulvo
