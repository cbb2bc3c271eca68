#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Models/DDC/DDCControlValue.h"
#include "Models/DDC/Dump/UlvoVCPDumpCode.h"
#include "Models/DDC/Dump/UlvoVCPDumpEntryStatus.h"
#include "Models/DDC/Dump/UlvoVCPDumpPrivacyMode.h"

namespace ulvo {

// One code of a VCP dump report.
struct UlvoVCPDumpEntry {
    // `UlvoVCPDumpCode::hex` of the code byte.
    std::string code;
    // The code's MCCS name.
    std::string label;
    UlvoVCPDumpEntryStatus status = UlvoVCPDumpEntryStatus::supported;
    // A readable value ("50%", or "응답함" without a usable maximum).
    std::optional<std::string> value;
    // The values as the monitor reported them.
    std::optional<std::uint16_t> rawCurrent;
    std::optional<std::uint16_t> rawMaximum;
    // Why the code did not answer.
    std::optional<std::string> message;

    // A code that answered with `value`. Only `hardwareDetails` keeps the values.
    static UlvoVCPDumpEntry supported(const UlvoVCPDumpCode& code, const DDCControlValue& value,
                                      UlvoVCPDumpPrivacyMode privacyMode);

    // A code whose read failed with `failureText`; a blank text becomes "응답하지 않음". The same
    // in both privacy modes: a failure text says nothing about the monitor's settings.
    static UlvoVCPDumpEntry unsupported(const UlvoVCPDumpCode& code, const std::string& failureText);

    bool operator==(const UlvoVCPDumpEntry&) const = default;
};

// Absent optional fields are left out; "code", "label" and "status" are required.
void to_json(nlohmann::json& json, const UlvoVCPDumpEntry& entry);
void from_json(const nlohmann::json& json, UlvoVCPDumpEntry& entry);

} // namespace ulvo
