#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/Diagnostics/DiagnosticDisplayRecords.h"
#include "Models/Diagnostics/DiagnosticEnvironment.h"
#include "Models/Diagnostics/DiagnosticPrivacyMode.h"
#include "Models/FlightRecorder/DisplayFlightRecorderEvent.h"
#include "Models/Preferences/PreferenceSwitchValues.h"
#include "Foundation/Date.h"

namespace ulvo {

// The settings a diagnostic report mentions. Enumerated settings are written as their raw text.
struct DiagnosticAppState {
    // The status message (redacted in a report); may be empty.
    std::string statusMessage;
    // "standard", "large", "extraLarge" or "veryLarge".
    std::string textSize = "standard";
    // "system", "light" or "dark".
    std::string appearance = "system";
    // The summarized switches of the preferences table, each written under its stored key.
    PreferenceSwitchValues switches = PreferenceSwitchValues::summarizedAllOff();
    std::int64_t brightnessSyncCalibrationCount = 0;
    std::int64_t displayGroupCount = 0;
    // Only when a brightness-sync group is chosen (redacted in a report).
    std::optional<std::string> brightnessSyncGroupID;
    std::int64_t sceneHotKeyBindingCount = 0;
    std::int64_t sceneHotKeyRegisteredCount = 0;

    bool operator==(const DiagnosticAppState&) const = default;
};

// The one document a user exports for support (saved as "Ulvo-Diagnostic-Report.json").
struct DiagnosticReport {
    static constexpr const char* reportDocumentType = "UlvoDiagnosticReport";
    static constexpr std::int64_t currentSchemaVersion = 8;

    std::string documentType = reportDocumentType;
    std::int64_t schemaVersion = currentSchemaVersion;
    DiagnosticPrivacyMode privacyMode = DiagnosticPrivacyMode::privacyPreserving;
    // True exactly when `privacyMode` is hardwareDetails.
    bool hardwareDetailsIncluded = false;
    Date generatedAt{};
    DiagnosticEnvironment environment;
    DiagnosticAppState appState;
    std::vector<DiagnosticDisplayRecord> displays;
    // The flight recorder's events, oldest first.
    std::vector<DisplayFlightRecorderEvent> flightRecorder;

    bool operator==(const DiagnosticReport&) const = default;
};

// Every member is written; "brightnessSyncGroupID" is left out when absent. Reading requires
// every written member with its JSON type and fails for a privacy mode other than the two raw
// values; no other value is checked (another document type or schema version reads all the same).
void to_json(nlohmann::json& json, const DiagnosticAppState& appState);
void from_json(const nlohmann::json& json, DiagnosticAppState& appState);
void to_json(nlohmann::json& json, const DiagnosticReport& report);
void from_json(const nlohmann::json& json, DiagnosticReport& report);

} // namespace ulvo
