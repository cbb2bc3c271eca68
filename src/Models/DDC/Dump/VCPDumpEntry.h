#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Models/DDC/DDCControlValue.h"
#include "Models/DDC/Dump/VCPDumpCode.h"
#include "Models/DDC/Dump/VCPDumpEntryStatus.h"
#include "Models/DDC/Dump/VCPDumpPrivacyMode.h"

namespace ulvo {

// One code of a VCP dump report.
struct VCPDumpEntry {
    // `VCPDumpCode::hex` of the code byte.
    std::string code;
    // The code's MCCS name.
    std::string label;
    VCPDumpEntryStatus status = VCPDumpEntryStatus::supported;
    // A readable value ("50%", or "응답함" without a usable maximum).
    std::optional<std::string> value;
    // The values as the monitor reported them.
    std::optional<std::uint16_t> rawCurrent;
    std::optional<std::uint16_t> rawMaximum;
    // Why the code did not answer.
    std::optional<std::string> message;

    // A code that answered with `value`. Only `hardwareDetails` keeps the values.
    static VCPDumpEntry supported(const VCPDumpCode& code, const DDCControlValue& value,
                                  VCPDumpPrivacyMode privacyMode);

    // A code whose read failed with `failureText`; a blank text becomes "응답하지 않음". The same
    // in both privacy modes: a failure text says nothing about the monitor's settings.
    static VCPDumpEntry unsupported(const VCPDumpCode& code, const std::string& failureText);

    bool operator==(const VCPDumpEntry&) const = default;
};

// Absent optional fields are left out; "code", "label" and "status" are required.
void to_json(nlohmann::json& json, const VCPDumpEntry& entry);
void from_json(const nlohmann::json& json, VCPDumpEntry& entry);

} // namespace ulvo
