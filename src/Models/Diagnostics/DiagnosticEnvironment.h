#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace ulvo {

// The application build and operating system a diagnostic report was made on.
struct DiagnosticEnvironment {
    static constexpr const char* productName = "Ulvo";
    static constexpr const char* unknownVersion = "unknown";

    std::string appName = productName;
    std::string appVersion = unknownVersion;
    std::string buildVersion = unknownVersion;
    // The operating system's own version text, unchanged ("operatingSystemVersion" in a report).
    std::string operatingSystemVersion;

    // Reads "CFBundleShortVersionString" and "CFBundleVersion" from the application's
    // information dictionary (a JSON object; anything else counts as empty). An entry that is
    // missing or is not text gives "unknown". Never fails.
    static DiagnosticEnvironment current(const nlohmann::json& bundleInformation,
                                         std::string operatingSystemVersionString);

    bool operator==(const DiagnosticEnvironment&) const = default;
};

// All four members are written and required.
void to_json(nlohmann::json& json, const DiagnosticEnvironment& environment);
void from_json(const nlohmann::json& json, DiagnosticEnvironment& environment);

} // namespace ulvo
