#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/DDC/Dump/VCPDumpDisplay.h"
#include "Models/DDC/Dump/VCPDumpEntry.h"
#include "Models/DDC/Dump/VCPDumpPrivacyMode.h"
#include "Foundation/Date.h"
#include "Foundation/JSONWriter.h"

namespace ulvo {

// What one VCP dump found: a small report the user copies or saves as JSON.
struct VCPDumpReport {
    static constexpr const char* schemaName = "UlvoVCPDumpReport";
    static constexpr const char* capabilitiesNotCollected = "Capabilities/MCCS not collected in v1";

    std::string schema = schemaName;
    int version = 1;
    // When the dump started.
    Date generatedAt;
    VCPDumpPrivacyMode privacyMode = VCPDumpPrivacyMode::privacyRedacted;
    VCPDumpDisplay display;
    // The capabilities string is not read.
    std::string capabilitiesMCCS = capabilitiesNotCollected;
    // The dump stopped because its time ran out or one read timed out.
    bool timedOut = false;
    bool cancelled = false;
    // In the order the codes were read.
    std::vector<VCPDumpEntry> entries;

    // The report as the file holds it: pretty-printed, keys sorted in every object, ISO-8601
    // dates, "/" written as "\/". Fails only when the value cannot be written.
    JSONWriteResult jsonData() const;
    // The same text, or nothing when it cannot be written.
    std::optional<std::string> jsonString() const;

    bool operator==(const VCPDumpReport&) const = default;
};

// Every key is required except the optional fields of the display and the entries; an unknown
// privacy mode or status, or a date that is not ISO-8601, fails the whole report.
void to_json(nlohmann::json& json, const VCPDumpReport& report);
void from_json(const nlohmann::json& json, VCPDumpReport& report);

} // namespace ulvo
