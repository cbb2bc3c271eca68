/*
 * Gives the privacy mode its text form and its JSON form, a plain string. to_json goes through
 * rawValue and thus the table, so renaming a text there also changes what reports contain and
 * which texts are accepted on reading.
 */
#include "Models/Diagnostics/QuillaneDiagnosticPrivacyMode.h"

#include <nlohmann/json.hpp>

#include "Foundation/RawValueTable.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

constexpr auto quillaneDiagnosticPrivacyModeRawValues = rawValueTable<QuillaneDiagnosticPrivacyMode>({
    {QuillaneDiagnosticPrivacyMode::privacyPreserving, "privacyPreserving"},
    {QuillaneDiagnosticPrivacyMode::hardwareDetails, "hardwareDetails"},
});
// A mode in the list of all cases but not in the table fails here at compile time instead of
// surfacing when a report is written.
static_assert(quillaneDiagnosticPrivacyModeRawValues.listsExactly(quillaneDiagnosticPrivacyModeAllCases));

std::string rawValue(QuillaneDiagnosticPrivacyMode mode) {
    return std::string(quillaneDiagnosticPrivacyModeRawValues.rawValue(mode));
}

template <>
std::optional<QuillaneDiagnosticPrivacyMode> fromRawValue<QuillaneDiagnosticPrivacyMode>(std::string_view rawValue) {
    return quillaneDiagnosticPrivacyModeRawValues.fromRawValue(rawValue);
}

void to_json(nlohmann::json& json, QuillaneDiagnosticPrivacyMode mode) {
    json = rawValue(mode);
}

void from_json(const nlohmann::json& json, QuillaneDiagnosticPrivacyMode& mode) {
    mode = json_decoding::enumerationCase<QuillaneDiagnosticPrivacyMode>(json, "privacy mode");
}

} // namespace ulvo
