#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/Diagnostics/QuillaneDiagnosticDisplayRecords.h"
#include "Models/Diagnostics/QuillaneDiagnosticEnvironment.h"
#include "Models/Diagnostics/QuillaneDiagnosticPrivacyMode.h"
#include "Models/FlightRecorder/DisplayFlightRecorderEvent.h"
#include "Models/Preferences/QuillanePreferenceSwitchValues.h"
#include "Foundation/Date.h"

namespace ulvo {

// The settings a diagnostic report mentions. Enumerated settings are written as their raw text.
struct QuillaneDiagnosticAppState {
    // The status message after redaction; may be empty.
    std::string statusMessage;
    // "standard", "large", "extraLarge" or "veryLarge".
    std::string textSize = "standard";
    // "system", "light" or "dark".
    std::string appearance = "system";
    // The summarized switches of the preferences table, each written under its stored key.
    QuillanePreferenceSwitchValues switches = QuillanePreferenceSwitchValues::summarizedAllOff();
    std::int64_t brightnessSyncCalibrationCount = 0;
    std::int64_t displayGroupCount = 0;
    // Only when a brightness-sync group is chosen; redacted.
    std::optional<std::string> brightnessSyncGroupID;
    std::int64_t sceneHotKeyBindingCount = 0;
    std::int64_t sceneHotKeyRegisteredCount = 0;

    bool operator==(const QuillaneDiagnosticAppState&) const = default;
};

// The one document a user exports for support (saved as "Ulvo-Diagnostic-Report.json").
struct QuillaneDiagnosticReport {
    static constexpr const char* reportDocumentType = "UlvoDiagnosticReport";
    static constexpr std::int64_t currentSchemaVersion = 8;

    std::string documentType = reportDocumentType;
    std::int64_t schemaVersion = currentSchemaVersion;
    QuillaneDiagnosticPrivacyMode privacyMode = QuillaneDiagnosticPrivacyMode::privacyPreserving;
    // True exactly when `privacyMode` is hardwareDetails.
    bool hardwareDetailsIncluded = false;
    Date generatedAt{};
    QuillaneDiagnosticEnvironment environment;
    QuillaneDiagnosticAppState appState;
    std::vector<QuillaneDiagnosticDisplay> displays;
    // The flight recorder's events, oldest first.
    std::vector<DisplayFlightRecorderEvent> flightRecorder;

    bool operator==(const QuillaneDiagnosticReport&) const = default;
};

// Every member is written; "brightnessSyncGroupID" is left out when absent. Reading requires
// every written member with its JSON type and fails for a privacy mode other than the two raw
// values; no other value is checked (another document type or schema version reads all the same).
void to_json(nlohmann::json& json, const QuillaneDiagnosticAppState& appState);
void from_json(const nlohmann::json& json, QuillaneDiagnosticAppState& appState);
void to_json(nlohmann::json& json, const QuillaneDiagnosticReport& report);
void from_json(const nlohmann::json& json, QuillaneDiagnosticReport& report);

} // namespace ulvo
