/*
 * Converts the privacy mode to and from its text through one table, which serves both directions
 * and the JSON functions, so written and accepted spellings cannot drift apart.
 */
#include "Models/Diagnostics/DiagnosticPrivacyMode.h"

#include <nlohmann/json.hpp>

#include "Foundation/RawValueTable.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

constexpr auto diagnosticPrivacyModeRawValues = rawValueTable<DiagnosticPrivacyMode>({
    {DiagnosticPrivacyMode::privacyPreserving, "privacyPreserving"},
    {DiagnosticPrivacyMode::hardwareDetails, "hardwareDetails"},
});
// Checked at compile time, so a mode added to the list of all cases also needs its text in the
// table.
static_assert(diagnosticPrivacyModeRawValues.listsExactly(diagnosticPrivacyModeAllCases));

std::string rawValue(DiagnosticPrivacyMode mode) {
    return std::string(diagnosticPrivacyModeRawValues.rawValue(mode));
}

template <>
std::optional<DiagnosticPrivacyMode> fromRawValue<DiagnosticPrivacyMode>(std::string_view rawValue) {
    return diagnosticPrivacyModeRawValues.fromRawValue(rawValue);
}

void to_json(nlohmann::json& json, DiagnosticPrivacyMode mode) {
    json = rawValue(mode);
}

void from_json(const nlohmann::json& json, DiagnosticPrivacyMode& mode) {
    mode = json_decoding::enumerationCase<DiagnosticPrivacyMode>(json, "privacy mode");
}

} // namespace ulvo
