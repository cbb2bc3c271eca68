/*
 * Collects the application's version texts and the operating system's version for a report,
 * falling back to a fixed text for unusable entries, and maps the result to JSON.
 */
#include "Models/Diagnostics/DiagnosticEnvironment.h"

#include "Models/JSONMembers.h"

namespace ulvo {
namespace {

std::string textEntry(const nlohmann::json& dictionary, const char* key) {
    if (!dictionary.is_object()) {
        return DiagnosticEnvironment::unknownVersion;
    }
    const auto found = dictionary.find(key);
    // The type is checked before the conversion because get<std::string>() throws on other JSON
    // types. A build version stored as the number 42 therefore gives the fallback text, not "42".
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
    // There is no fallback here: an empty text stays empty. The app name is not set either and
    // keeps its default.
    environment.operatingSystemVersion = std::move(operatingSystemVersionString);
    return environment;
}

// clang-format off
constexpr auto diagnosticEnvironmentMembers = jsonMembers(
    jsonMember("appName", &DiagnosticEnvironment::appName),
    jsonMember("appVersion", &DiagnosticEnvironment::appVersion),
    jsonMember("buildVersion", &DiagnosticEnvironment::buildVersion),
    jsonMember("operatingSystemVersion", &DiagnosticEnvironment::operatingSystemVersion));
ULVO_JSON_CODED_BY_MEMBERS(DiagnosticEnvironment, diagnosticEnvironmentMembers)
// clang-format on

} // namespace ulvo
