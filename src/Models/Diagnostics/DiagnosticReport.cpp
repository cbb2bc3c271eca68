/*
 * Maps the whole report and its application state to JSON through tables of keys and member
 * pointers. The report's table nests the environment, the application state, the displays and the
 * recorder events, each coded by its own type's conversions.
 */
#include "Models/Diagnostics/DiagnosticReport.h"

#include "Models/JSONMembers.h"

namespace ulvo {

// clang-format off
constexpr auto diagnosticAppStateMembers = jsonMembers(
    jsonMember("statusMessage", &DiagnosticAppState::statusMessage),
    jsonMember("textSize", &DiagnosticAppState::textSize),
    jsonMember("appearance", &DiagnosticAppState::appearance),
    jsonSwitchMembers(&DiagnosticAppState::switches),
    jsonMember("brightnessSyncCalibrationCount", &DiagnosticAppState::brightnessSyncCalibrationCount),
    jsonMember("displayGroupCount", &DiagnosticAppState::displayGroupCount),
    jsonMember("brightnessSyncGroupID", &DiagnosticAppState::brightnessSyncGroupID),
    jsonMember("sceneHotKeyBindingCount", &DiagnosticAppState::sceneHotKeyBindingCount),
    jsonMember("sceneHotKeyRegisteredCount", &DiagnosticAppState::sceneHotKeyRegisteredCount));
// The switches entry takes no key of its own, because each switch is written under its stored key
// beside the other members.
ULVO_JSON_CODED_BY_MEMBERS(DiagnosticAppState, diagnosticAppStateMembers)

constexpr auto diagnosticReportMembers = jsonMembers(
    jsonMember("documentType", &DiagnosticReport::documentType),
    jsonMember("schemaVersion", &DiagnosticReport::schemaVersion),
    jsonMember("privacyMode", &DiagnosticReport::privacyMode),
    jsonMember("hardwareDetailsIncluded", &DiagnosticReport::hardwareDetailsIncluded),
    jsonMember("generatedAt", &DiagnosticReport::generatedAt, json_members::ISO8601Date{}),
    jsonMember("environment", &DiagnosticReport::environment),
    jsonMember("appState", &DiagnosticReport::appState),
    jsonMember("displays", &DiagnosticReport::displays),
    jsonMember("flightRecorder", &DiagnosticReport::flightRecorder));
// "generatedAt" names an explicit date coding, so it becomes ISO-8601 text.
// "hardwareDetailsIncluded" is coded independently of "privacyMode", so code that sets one must
// set the other to match.
ULVO_JSON_CODED_BY_MEMBERS(DiagnosticReport, diagnosticReportMembers)
// clang-format on

} // namespace ulvo
