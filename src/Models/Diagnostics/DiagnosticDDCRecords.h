#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/Date.h"

namespace ulvo {

// What a diagnostic report says about talking to one display over DDC/CI. Every optional
// member is left out of the JSON when absent; the members a privacy-preserving report must not
// carry (technical codes, raw values, bus counts, exact durations) are optional for that reason.
// Enumerated members hold the exported strings as they stand: the report is never read back by
// the system, and reading one checks no value.

// The store's in-memory reliability summary of the display.
struct DiagnosticDDCReliability {
    // "notRun", "pending", "succeeded", "failed", "timedOut", "superseded" or "unknown".
    std::string probeStatus = "notRun";
    // "none", "under100ms", "100to499ms", "500to999ms", "1to2s" or "over2s".
    std::string probeDurationBucket = "none";
    std::optional<std::int64_t> probeDurationMilliseconds;
    std::int64_t supportedControlCount = 0;
    std::int64_t unsupportedControlCount = 0;
    // A raw value of the write reliability status, "noRecord" without any write.
    std::string lastWriteStatus = "noRecord";
    std::string lastWriteDurationBucket = "none";
    std::optional<std::int64_t> lastWriteDurationMilliseconds;
    std::int64_t attemptedWriteCount = 0;
    std::int64_t failedWriteCount = 0;

    bool operator==(const DiagnosticDDCReliability&) const = default;
};

// One control record of the monitor's saved capability evidence.
struct DiagnosticCapabilityControl {
    // The code's label, or "기술 코드 " and the byte in decimal for a code the system does not know.
    std::string label;
    // "0x" and the byte in upper-case hexadecimal without leading zeros.
    std::optional<std::string> technicalCode;
    // "supported", "unsupported" or "unstable".
    std::string state;
    std::optional<std::uint16_t> currentValue;
    std::optional<std::uint16_t> maximumValue;
    std::optional<std::string> failureReason;
    std::optional<Date> lastSucceededAt;
    std::optional<Date> lastFailedAt;

    bool operator==(const DiagnosticCapabilityControl&) const = default;
};

// The monitor's capability evidence and the badge shown for it.
struct DiagnosticCapability {
    // "unchecked", "checking", "confirmed", "unstable", "unsupported" or "recheckNeeded".
    std::string badgeKind;
    // Always the Korean text.
    std::string badgeTitle;
    std::optional<std::string> badgeDetail;
    // Present exactly when the capability cache holds an entry for the monitor.
    std::optional<Date> lastCheckedAt;
    std::optional<std::uint32_t> busCount;
    std::optional<std::string> displayFailureReason;
    // Ascending by code byte.
    std::vector<DiagnosticCapabilityControl> controls;

    bool operator==(const DiagnosticCapability&) const = default;
};

// One code that answered the latest probe.
struct DiagnosticDDCValue {
    std::string label;
    std::optional<std::string> technicalCode;
    std::optional<std::uint16_t> currentValue;
    std::optional<std::uint16_t> maximumValue;

    bool operator==(const DiagnosticDDCValue&) const = default;
};

// One code that did not answer the latest probe.
struct DiagnosticUnsupportedControl {
    std::string label;
    std::optional<std::string> technicalCode;
    std::string failureReason;

    bool operator==(const DiagnosticUnsupportedControl&) const = default;
};

// The latest probe result of this run.
struct DiagnosticDDCSnapshot {
    std::optional<std::uint32_t> busCount;
    std::optional<std::string> lastError;
    // Both ascending by code byte.
    std::vector<DiagnosticDDCValue> values;
    std::vector<DiagnosticUnsupportedControl> unsupported;

    bool operator==(const DiagnosticDDCSnapshot&) const = default;
};

// The latest write of one display and code.
struct DiagnosticWriteStatus {
    std::string label;
    std::optional<std::string> technicalCode;
    // "pending", "succeeded" or "failed".
    std::string phase;
    std::optional<std::uint16_t> requestedRawValue;
    std::optional<std::string> message;

    bool operator==(const DiagnosticWriteStatus&) const = default;
};

// The `ddc` member of a display record.
struct DiagnosticDDCState {
    bool probeBusy = false;
    // At least one write status of the display is pending.
    bool writeBusy = false;
    // The format lets these two be absent; the builder always writes them.
    std::optional<DiagnosticCapability> capability;
    // Only for a probe of this run on the display's present connection.
    std::optional<DiagnosticDDCSnapshot> snapshot;
    // Ascending by code byte.
    std::vector<DiagnosticWriteStatus> writeStatuses;
    std::optional<DiagnosticDDCReliability> reliability;

    bool operator==(const DiagnosticDDCState&) const = default;
};

void to_json(nlohmann::json& json, const DiagnosticDDCReliability& record);
void from_json(const nlohmann::json& json, DiagnosticDDCReliability& record);
void to_json(nlohmann::json& json, const DiagnosticCapabilityControl& record);
void from_json(const nlohmann::json& json, DiagnosticCapabilityControl& record);
void to_json(nlohmann::json& json, const DiagnosticCapability& record);
void from_json(const nlohmann::json& json, DiagnosticCapability& record);
void to_json(nlohmann::json& json, const DiagnosticDDCValue& record);
void from_json(const nlohmann::json& json, DiagnosticDDCValue& record);
void to_json(nlohmann::json& json, const DiagnosticUnsupportedControl& record);
void from_json(const nlohmann::json& json, DiagnosticUnsupportedControl& record);
void to_json(nlohmann::json& json, const DiagnosticDDCSnapshot& record);
void from_json(const nlohmann::json& json, DiagnosticDDCSnapshot& record);
void to_json(nlohmann::json& json, const DiagnosticWriteStatus& record);
void from_json(const nlohmann::json& json, DiagnosticWriteStatus& record);
void to_json(nlohmann::json& json, const DiagnosticDDCState& record);
void from_json(const nlohmann::json& json, DiagnosticDDCState& record);

} // namespace ulvo
