#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Models/RawValue.h"

namespace ulvo {

// How much of the hardware an exported report (or compatibility matrix) may show.
// `privacyPreserving` names displays only by position and leaves every hardware-details field
// out; `hardwareDetails` adds vendor and model numbers, bounds, modes, raw DDC values and
// durations. Identifying text inside free-text fields is replaced in both modes.
enum class DiagnosticPrivacyMode {
    privacyPreserving,
    hardwareDetails,
};

inline constexpr std::array<DiagnosticPrivacyMode, 2> diagnosticPrivacyModeAllCases{
    DiagnosticPrivacyMode::privacyPreserving,
    DiagnosticPrivacyMode::hardwareDetails,
};

// "privacyPreserving" or "hardwareDetails".
std::string rawValue(DiagnosticPrivacyMode mode);
// Exactly the two raw values, case-sensitive; anything else yields no value.
template <>
std::optional<DiagnosticPrivacyMode> fromRawValue<DiagnosticPrivacyMode>(std::string_view rawValue);

void to_json(nlohmann::json& json, DiagnosticPrivacyMode mode);
// Throws JSONDecodingError for anything but one of the two raw values.
void from_json(const nlohmann::json& json, DiagnosticPrivacyMode& mode);

} // namespace ulvo
