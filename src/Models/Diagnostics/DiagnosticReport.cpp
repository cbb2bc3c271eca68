#include "Models/Diagnostics/DiagnosticReport.h"

#include <nlohmann/json.hpp>

#include "Models/DDC/JSONIntegerDecoding.h"
#include "Models/Diagnostics/DiagnosticJSON.h"

namespace ulvo {
using json_decoding::optionalString;
using json_decoding::requiredBool;
using json_decoding::requiredInteger;
using json_decoding::requiredString;

void to_json(nlohmann::json& json, const DiagnosticAppState& appState) {
    json = nlohmann::json::object();
    json["statusMessage"] = appState.statusMessage;
    json["textSize"] = appState.textSize;
    json["appearance"] = appState.appearance;
    appState.switches.writeTo(json);
    json["brightnessSyncCalibrationCount"] = appState.brightnessSyncCalibrationCount;
    json["displayGroupCount"] = appState.displayGroupCount;
    setIfPresent(json, "brightnessSyncGroupID", appState.brightnessSyncGroupID);
    json["sceneHotKeyBindingCount"] = appState.sceneHotKeyBindingCount;
    json["sceneHotKeyRegisteredCount"] = appState.sceneHotKeyRegisteredCount;
}

void from_json(const nlohmann::json& json, DiagnosticAppState& appState) {
    json_decoding::requireObject(json, "DiagnosticAppState");
    DiagnosticAppState decoded;
    decoded.statusMessage = requiredString(json, "statusMessage");
    decoded.textSize = requiredString(json, "textSize");
    decoded.appearance = requiredString(json, "appearance");
    decoded.switches = PreferenceSwitchValues::summarizedFrom(json);
    decoded.brightnessSyncCalibrationCount = requiredInteger<std::int64_t>(json, "brightnessSyncCalibrationCount");
    decoded.displayGroupCount = requiredInteger<std::int64_t>(json, "displayGroupCount");
    decoded.brightnessSyncGroupID = optionalString(json, "brightnessSyncGroupID");
    decoded.sceneHotKeyBindingCount = requiredInteger<std::int64_t>(json, "sceneHotKeyBindingCount");
    decoded.sceneHotKeyRegisteredCount = requiredInteger<std::int64_t>(json, "sceneHotKeyRegisteredCount");
    appState = std::move(decoded);
}

void to_json(nlohmann::json& json, const DiagnosticReport& report) {
    json = nlohmann::json::object();
    json["documentType"] = report.documentType;
    json["schemaVersion"] = report.schemaVersion;
    json["privacyMode"] = report.privacyMode;
    json["hardwareDetailsIncluded"] = report.hardwareDetailsIncluded;
    json["generatedAt"] = diagnostic_json::dateJSON(report.generatedAt);
    json["environment"] = report.environment;
    json["appState"] = report.appState;
    json["displays"] = report.displays;
    json["flightRecorder"] = report.flightRecorder;
}

void from_json(const nlohmann::json& json, DiagnosticReport& report) {
    json_decoding::requireObject(json, "DiagnosticReport");
    DiagnosticReport decoded;
    decoded.documentType = requiredString(json, "documentType");
    decoded.schemaVersion = requiredInteger<std::int64_t>(json, "schemaVersion");
    decoded.privacyMode = diagnostic_json::requiredRecord<DiagnosticPrivacyMode>(json, "privacyMode");
    decoded.hardwareDetailsIncluded = requiredBool(json, "hardwareDetailsIncluded");
    decoded.generatedAt = diagnostic_json::requiredDate(json, "generatedAt");
    decoded.environment = diagnostic_json::requiredRecord<DiagnosticEnvironment>(json, "environment");
    decoded.appState = diagnostic_json::requiredRecord<DiagnosticAppState>(json, "appState");
    decoded.displays = diagnostic_json::requiredArray<DiagnosticDisplayRecord>(json, "displays");
    decoded.flightRecorder = diagnostic_json::requiredArray<DisplayFlightRecorderEvent>(json, "flightRecorder");
    report = std::move(decoded);
}

} // namespace ulvo
