#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/DDC/Dump/UlvoVCPDumpDisplay.h"
#include "Models/DDC/Dump/UlvoVCPDumpEntry.h"
#include "Models/DDC/Dump/UlvoVCPDumpPrivacyMode.h"
#include "Foundation/Date.h"
#include "Foundation/JSONWriter.h"

namespace ulvo {

// What one VCP dump found: a small report the user copies or saves as JSON.
struct UlvoVCPDumpReport {
    static constexpr const char* schemaName = "UlvoVCPDumpReport";
    static constexpr const char* capabilitiesNotCollected = "Capabilities/MCCS not collected in v1";

    std::string schema = schemaName;
    int version = 1;
    // When the dump started.
    Date generatedAt;
    UlvoVCPDumpPrivacyMode privacyMode = UlvoVCPDumpPrivacyMode::privacyRedacted;
    UlvoVCPDumpDisplay display;
    // The capabilities string is not read.
    std::string capabilitiesMCCS = capabilitiesNotCollected;
    // The dump stopped because its time ran out or one read timed out.
    bool timedOut = false;
    bool cancelled = false;
    // In the order the codes were read.
    std::vector<UlvoVCPDumpEntry> entries;

    // The report as the file holds it: pretty-printed, keys sorted in every object, ISO-8601
    // dates, "/" written as "\/". Fails only when the value cannot be written.
    JSONWriteResult jsonData() const;
    // The same text, or nothing when it cannot be written.
    std::optional<std::string> jsonString() const;

    bool operator==(const UlvoVCPDumpReport&) const = default;
};

// Every key is required except the optional fields of the display and the entries; an unknown
// privacy mode or status, or a date that is not ISO-8601, fails the whole report.
void to_json(nlohmann::json& json, const UlvoVCPDumpReport& report);
void from_json(const nlohmann::json& json, UlvoVCPDumpReport& report);

} // namespace ulvo
