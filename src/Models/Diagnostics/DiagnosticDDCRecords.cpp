#include "Models/Diagnostics/DiagnosticDDCRecords.h"

#include <nlohmann/json.hpp>

#include "Models/DDC/JSONIntegerDecoding.h"
#include "Models/Diagnostics/DiagnosticJSON.h"

namespace ulvo {
using json_decoding::optionalInteger;
using json_decoding::optionalString;
using json_decoding::requiredBool;
using json_decoding::requiredInteger;
using json_decoding::requiredString;

void to_json(nlohmann::json& json, const DiagnosticDDCReliability& record) {
    json = nlohmann::json::object();
    json["probeStatus"] = record.probeStatus;
    json["probeDurationBucket"] = record.probeDurationBucket;
    setIfPresent(json, "probeDurationMilliseconds", record.probeDurationMilliseconds);
    json["supportedControlCount"] = record.supportedControlCount;
    json["unsupportedControlCount"] = record.unsupportedControlCount;
    json["lastWriteStatus"] = record.lastWriteStatus;
    json["lastWriteDurationBucket"] = record.lastWriteDurationBucket;
    setIfPresent(json, "lastWriteDurationMilliseconds", record.lastWriteDurationMilliseconds);
    json["attemptedWriteCount"] = record.attemptedWriteCount;
    json["failedWriteCount"] = record.failedWriteCount;
}

void from_json(const nlohmann::json& json, DiagnosticDDCReliability& record) {
    json_decoding::requireObject(json, "DiagnosticDDCReliability");
    DiagnosticDDCReliability decoded;
    decoded.probeStatus = requiredString(json, "probeStatus");
    decoded.probeDurationBucket = requiredString(json, "probeDurationBucket");
    decoded.probeDurationMilliseconds = optionalInteger<std::int64_t>(json, "probeDurationMilliseconds");
    decoded.supportedControlCount = requiredInteger<std::int64_t>(json, "supportedControlCount");
    decoded.unsupportedControlCount = requiredInteger<std::int64_t>(json, "unsupportedControlCount");
    decoded.lastWriteStatus = requiredString(json, "lastWriteStatus");
    decoded.lastWriteDurationBucket = requiredString(json, "lastWriteDurationBucket");
    decoded.lastWriteDurationMilliseconds = optionalInteger<std::int64_t>(json, "lastWriteDurationMilliseconds");
    decoded.attemptedWriteCount = requiredInteger<std::int64_t>(json, "attemptedWriteCount");
    decoded.failedWriteCount = requiredInteger<std::int64_t>(json, "failedWriteCount");
    record = std::move(decoded);
}

void to_json(nlohmann::json& json, const DiagnosticCapabilityControl& record) {
    json = nlohmann::json::object();
    json["label"] = record.label;
    setIfPresent(json, "technicalCode", record.technicalCode);
    json["state"] = record.state;
    setIfPresent(json, "currentValue", record.currentValue);
    setIfPresent(json, "maximumValue", record.maximumValue);
    setIfPresent(json, "failureReason", record.failureReason);
    diagnostic_json::setOptionalDate(json, "lastSucceededAt", record.lastSucceededAt);
    diagnostic_json::setOptionalDate(json, "lastFailedAt", record.lastFailedAt);
}

void from_json(const nlohmann::json& json, DiagnosticCapabilityControl& record) {
    json_decoding::requireObject(json, "DiagnosticCapabilityControl");
    DiagnosticCapabilityControl decoded;
    decoded.label = requiredString(json, "label");
    decoded.technicalCode = optionalString(json, "technicalCode");
    decoded.state = requiredString(json, "state");
    decoded.currentValue = optionalInteger<std::uint16_t>(json, "currentValue");
    decoded.maximumValue = optionalInteger<std::uint16_t>(json, "maximumValue");
    decoded.failureReason = optionalString(json, "failureReason");
    decoded.lastSucceededAt = diagnostic_json::optionalDate(json, "lastSucceededAt");
    decoded.lastFailedAt = diagnostic_json::optionalDate(json, "lastFailedAt");
    record = std::move(decoded);
}

void to_json(nlohmann::json& json, const DiagnosticCapability& record) {
    json = nlohmann::json::object();
    json["badgeKind"] = record.badgeKind;
    json["badgeTitle"] = record.badgeTitle;
    setIfPresent(json, "badgeDetail", record.badgeDetail);
    diagnostic_json::setOptionalDate(json, "lastCheckedAt", record.lastCheckedAt);
    setIfPresent(json, "busCount", record.busCount);
    setIfPresent(json, "displayFailureReason", record.displayFailureReason);
    json["controls"] = record.controls;
}

void from_json(const nlohmann::json& json, DiagnosticCapability& record) {
    json_decoding::requireObject(json, "DiagnosticCapability");
    DiagnosticCapability decoded;
    decoded.badgeKind = requiredString(json, "badgeKind");
    decoded.badgeTitle = requiredString(json, "badgeTitle");
    decoded.badgeDetail = optionalString(json, "badgeDetail");
    decoded.lastCheckedAt = diagnostic_json::optionalDate(json, "lastCheckedAt");
    decoded.busCount = optionalInteger<std::uint32_t>(json, "busCount");
    decoded.displayFailureReason = optionalString(json, "displayFailureReason");
    decoded.controls = diagnostic_json::requiredArray<DiagnosticCapabilityControl>(json, "controls");
    record = std::move(decoded);
}

void to_json(nlohmann::json& json, const DiagnosticDDCValue& record) {
    json = nlohmann::json::object();
    json["label"] = record.label;
    setIfPresent(json, "technicalCode", record.technicalCode);
    setIfPresent(json, "currentValue", record.currentValue);
    setIfPresent(json, "maximumValue", record.maximumValue);
}

void from_json(const nlohmann::json& json, DiagnosticDDCValue& record) {
    json_decoding::requireObject(json, "DiagnosticDDCValue");
    DiagnosticDDCValue decoded;
    decoded.label = requiredString(json, "label");
    decoded.technicalCode = optionalString(json, "technicalCode");
    decoded.currentValue = optionalInteger<std::uint16_t>(json, "currentValue");
    decoded.maximumValue = optionalInteger<std::uint16_t>(json, "maximumValue");
    record = std::move(decoded);
}

void to_json(nlohmann::json& json, const DiagnosticUnsupportedControl& record) {
    json = nlohmann::json::object();
    json["label"] = record.label;
    setIfPresent(json, "technicalCode", record.technicalCode);
    json["failureReason"] = record.failureReason;
}

void from_json(const nlohmann::json& json, DiagnosticUnsupportedControl& record) {
    json_decoding::requireObject(json, "DiagnosticUnsupportedControl");
    DiagnosticUnsupportedControl decoded;
    decoded.label = requiredString(json, "label");
    decoded.technicalCode = optionalString(json, "technicalCode");
    decoded.failureReason = requiredString(json, "failureReason");
    record = std::move(decoded);
}

void to_json(nlohmann::json& json, const DiagnosticDDCSnapshot& record) {
    json = nlohmann::json::object();
    setIfPresent(json, "busCount", record.busCount);
    setIfPresent(json, "lastError", record.lastError);
    json["values"] = record.values;
    json["unsupported"] = record.unsupported;
}

void from_json(const nlohmann::json& json, DiagnosticDDCSnapshot& record) {
    json_decoding::requireObject(json, "DiagnosticDDCSnapshot");
    DiagnosticDDCSnapshot decoded;
    decoded.busCount = optionalInteger<std::uint32_t>(json, "busCount");
    decoded.lastError = optionalString(json, "lastError");
    decoded.values = diagnostic_json::requiredArray<DiagnosticDDCValue>(json, "values");
    decoded.unsupported = diagnostic_json::requiredArray<DiagnosticUnsupportedControl>(json, "unsupported");
    record = std::move(decoded);
}

void to_json(nlohmann::json& json, const DiagnosticWriteStatus& record) {
    json = nlohmann::json::object();
    json["label"] = record.label;
    setIfPresent(json, "technicalCode", record.technicalCode);
    json["phase"] = record.phase;
    setIfPresent(json, "requestedRawValue", record.requestedRawValue);
    setIfPresent(json, "message", record.message);
}

void from_json(const nlohmann::json& json, DiagnosticWriteStatus& record) {
    json_decoding::requireObject(json, "DiagnosticWriteStatus");
    DiagnosticWriteStatus decoded;
    decoded.label = requiredString(json, "label");
    decoded.technicalCode = optionalString(json, "technicalCode");
    decoded.phase = requiredString(json, "phase");
    decoded.requestedRawValue = optionalInteger<std::uint16_t>(json, "requestedRawValue");
    decoded.message = optionalString(json, "message");
    record = std::move(decoded);
}

void to_json(nlohmann::json& json, const DiagnosticDDCState& record) {
    json = nlohmann::json::object();
    json["probeBusy"] = record.probeBusy;
    json["writeBusy"] = record.writeBusy;
    setIfPresent(json, "capability", record.capability);
    setIfPresent(json, "snapshot", record.snapshot);
    json["writeStatuses"] = record.writeStatuses;
    setIfPresent(json, "reliability", record.reliability);
}

void from_json(const nlohmann::json& json, DiagnosticDDCState& record) {
    json_decoding::requireObject(json, "DiagnosticDDCState");
    DiagnosticDDCState decoded;
    decoded.probeBusy = requiredBool(json, "probeBusy");
    decoded.writeBusy = requiredBool(json, "writeBusy");
    decoded.capability = diagnostic_json::optionalRecord<DiagnosticCapability>(json, "capability");
    decoded.snapshot = diagnostic_json::optionalRecord<DiagnosticDDCSnapshot>(json, "snapshot");
    decoded.writeStatuses = diagnostic_json::requiredArray<DiagnosticWriteStatus>(json, "writeStatuses");
    decoded.reliability = diagnostic_json::optionalRecord<DiagnosticDDCReliability>(json, "reliability");
    record = std::move(decoded);
}

} // namespace ulvo
