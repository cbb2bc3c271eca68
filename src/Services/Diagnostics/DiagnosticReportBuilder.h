#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Models/DDC/CapabilityCache/DDCCapabilityEntry.h"
#include "Models/DDC/DDCCapabilityBadge.h"
#include "Models/DDC/DDCReliabilitySummary.h"
#include "Models/DDC/DDCSnapshot.h"
#include "Models/DDC/DDCWriteKey.h"
#include "Models/DDC/DDCWriteStatus.h"
#include "Models/Diagnostics/DiagnosticReport.h"
#include "Models/DisplayColorProfileState.h"
#include "Services/Diagnostics/DiagnosticRedaction.h"
#include "Services/Diagnostics/DiagnosticReportInput.h"

namespace ulvo {

// Turns the display store's state into one diagnostic report. Pure: reads nothing from the
// system (the report time is an input), keeps no state and never fails. Identifying text is
// replaced in both privacy modes; a privacy-preserving report also leaves out hardware numbers
// and removes numeric values from DDC-related texts.
struct DiagnosticReportBuilder {
    // Saved evidence older than this (seven days) asks for a new check; exactly this old is fresh.
    static constexpr double evidenceStaleInterval = 604'800;

    static DiagnosticReport report(const DiagnosticReportInput& input);

    // "Display " and the one-based position; with hardware details the display's own name when
    // its serial number is reliable, else the position followed by " (serial missing)".
    static std::string diagnosticDisplayName(const DisplaySnapshot& display, std::size_t index,
                                             DiagnosticPrivacyMode privacyMode);

    // "0x" and the code byte in upper-case hexadecimal without leading zeros: 0x10, 0x8D, 0x5.
    static std::string technicalCode(std::uint8_t code);

    static DiagnosticColorProfileState colorProfileReport(const DisplayColorProfileState& state,
                                                          const DiagnosticRedactionContext& redaction,
                                                          DiagnosticPrivacyMode privacyMode);

    static DiagnosticCapability capabilityReport(const std::optional<DDCCapabilityEntry>& entry,
                                                 const DDCCapabilityBadge& badge,
                                                 const DiagnosticRedactionContext& redaction,
                                                 DiagnosticPrivacyMode privacyMode);

    static DiagnosticDDCSnapshot snapshotReport(const DDCSnapshot& snapshot,
                                                const DiagnosticRedactionContext& redaction,
                                                DiagnosticPrivacyMode privacyMode);

    // The display's write statuses ascending by code.
    static std::vector<DiagnosticWriteStatus> writeStatusReports(
        DisplayID displayID, const std::unordered_map<DDCWriteKey, DDCWriteStatus>& ddcWriteStatuses,
        const DiagnosticRedactionContext& redaction, DiagnosticPrivacyMode privacyMode);

    // The summary's record; milliseconds only with hardware details.
    static DiagnosticDDCReliability reliabilityReport(const DDCReliabilitySummary& summary,
                                                      DiagnosticPrivacyMode privacyMode);
};

} // namespace ulvo
