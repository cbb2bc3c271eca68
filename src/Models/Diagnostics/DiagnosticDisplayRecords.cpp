#include "Models/Diagnostics/DiagnosticDisplayRecords.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "Models/DDC/JSONIntegerDecoding.h"
#include "Models/Diagnostics/DiagnosticJSON.h"

namespace ulvo {
using json_decoding::optionalInteger;
using json_decoding::optionalString;
using json_decoding::requiredBool;
using json_decoding::requiredInteger;
using json_decoding::requiredNumber;
using json_decoding::requiredString;

namespace {

// Truncation toward zero; 0 for a value that has no signed 64-bit form (NaN, infinities and
// values at or beyond ±2^63), which a plain conversion would leave undefined.
std::int64_t truncatedCoordinate(double value) {
    constexpr double limit = 9223372036854775808.0; // 2^63, exact as a double
    if (!std::isfinite(value)) {
        return 0;
    }
    const double truncated = std::trunc(value);
    if (truncated < -limit || truncated >= limit) {
        return 0;
    }
    return static_cast<std::int64_t>(truncated);
}

} // namespace

DiagnosticBounds DiagnosticBounds::make(const DisplayRect& bounds) {
    DiagnosticBounds record;
    record.x = truncatedCoordinate(bounds.x);
    record.y = truncatedCoordinate(bounds.y);
    record.width = truncatedCoordinate(std::fabs(bounds.width));
    record.height = truncatedCoordinate(std::fabs(bounds.height));
    return record;
}

void to_json(nlohmann::json& json, const DiagnosticSerial& record) {
    json = nlohmann::json::object();
    json["status"] = record.status;
    json["isReliable"] = record.isReliable;
}

void from_json(const nlohmann::json& json, DiagnosticSerial& record) {
    json_decoding::requireObject(json, "DiagnosticSerial");
    DiagnosticSerial decoded;
    decoded.status = requiredString(json, "status");
    decoded.isReliable = requiredBool(json, "isReliable");
    record = std::move(decoded);
}

void to_json(nlohmann::json& json, const DiagnosticBounds& record) {
    json = nlohmann::json::object();
    json["x"] = record.x;
    json["y"] = record.y;
    json["width"] = record.width;
    json["height"] = record.height;
}

void from_json(const nlohmann::json& json, DiagnosticBounds& record) {
    json_decoding::requireObject(json, "DiagnosticBounds");
    DiagnosticBounds decoded;
    decoded.x = requiredInteger<std::int64_t>(json, "x");
    decoded.y = requiredInteger<std::int64_t>(json, "y");
    decoded.width = requiredInteger<std::int64_t>(json, "width");
    decoded.height = requiredInteger<std::int64_t>(json, "height");
    record = decoded;
}

void to_json(nlohmann::json& json, const DiagnosticDisplayMode& record) {
    json = nlohmann::json::object();
    json["label"] = record.label;
    json["width"] = record.width;
    json["height"] = record.height;
    json["pixelWidth"] = record.pixelWidth;
    json["pixelHeight"] = record.pixelHeight;
    json["refreshRate"] = record.refreshRate;
}

void from_json(const nlohmann::json& json, DiagnosticDisplayMode& record) {
    json_decoding::requireObject(json, "DiagnosticDisplayMode");
    DiagnosticDisplayMode decoded;
    decoded.label = requiredString(json, "label");
    decoded.width = requiredInteger<std::int64_t>(json, "width");
    decoded.height = requiredInteger<std::int64_t>(json, "height");
    decoded.pixelWidth = requiredInteger<std::int64_t>(json, "pixelWidth");
    decoded.pixelHeight = requiredInteger<std::int64_t>(json, "pixelHeight");
    decoded.refreshRate = requiredNumber(json, "refreshRate");
    record = std::move(decoded);
}

void to_json(nlohmann::json& json, const DiagnosticColorProfile& record) {
    json = nlohmann::json::object();
    json["profileID"] = record.profileID;
    json["name"] = record.name;
    json["isCurrent"] = record.isCurrent;
    json["isDefault"] = record.isDefault;
    json["isFactory"] = record.isFactory;
}

void from_json(const nlohmann::json& json, DiagnosticColorProfile& record) {
    json_decoding::requireObject(json, "DiagnosticColorProfile");
    DiagnosticColorProfile decoded;
    decoded.profileID = requiredString(json, "profileID");
    decoded.name = requiredString(json, "name");
    decoded.isCurrent = requiredBool(json, "isCurrent");
    decoded.isDefault = requiredBool(json, "isDefault");
    decoded.isFactory = requiredBool(json, "isFactory");
    record = std::move(decoded);
}

void to_json(nlohmann::json& json, const DiagnosticColorProfileState& record) {
    json = nlohmann::json::object();
    json["status"] = record.status;
    setIfPresent(json, "currentProfileName", record.currentProfileName);
    setIfPresent(json, "currentProfileID", record.currentProfileID);
    setIfPresent(json, "currentProfileIsDefault", record.currentProfileIsDefault);
    setIfPresent(json, "currentProfileIsFactory", record.currentProfileIsFactory);
    json["availableProfileCount"] = record.availableProfileCount;
    json["profiles"] = record.profiles;
    setIfPresent(json, "message", record.message);
}

void from_json(const nlohmann::json& json, DiagnosticColorProfileState& record) {
    json_decoding::requireObject(json, "DiagnosticColorProfileState");
    DiagnosticColorProfileState decoded;
    decoded.status = requiredString(json, "status");
    decoded.currentProfileName = optionalString(json, "currentProfileName");
    decoded.currentProfileID = optionalString(json, "currentProfileID");
    decoded.currentProfileIsDefault = diagnostic_json::optionalBool(json, "currentProfileIsDefault");
    decoded.currentProfileIsFactory = diagnostic_json::optionalBool(json, "currentProfileIsFactory");
    decoded.availableProfileCount = requiredInteger<std::int64_t>(json, "availableProfileCount");
    decoded.profiles = diagnostic_json::requiredArray<DiagnosticColorProfile>(json, "profiles");
    decoded.message = optionalString(json, "message");
    record = std::move(decoded);
}

void to_json(nlohmann::json& json, const DiagnosticColorPathLabState& record) {
    json = nlohmann::json::object();
    json["transferTableReadBack"] = record.transferTableReadBack;
    json["physicalScreenObservation"] = record.physicalScreenObservation;
}

void from_json(const nlohmann::json& json, DiagnosticColorPathLabState& record) {
    json_decoding::requireObject(json, "DiagnosticColorPathLabState");
    DiagnosticColorPathLabState decoded;
    decoded.transferTableReadBack = requiredString(json, "transferTableReadBack");
    decoded.physicalScreenObservation = requiredString(json, "physicalScreenObservation");
    record = std::move(decoded);
}

void to_json(nlohmann::json& json, const DiagnosticDisplayRecord& record) {
    json = nlohmann::json::object();
    json["reportID"] = record.reportID;
    json["displayName"] = record.displayName;
    json["displayKind"] = record.displayKind;
    json["isMain"] = record.isMain;
    json["isBuiltin"] = record.isBuiltin;
    setIfPresent(json, "vendorNumber", record.vendorNumber);
    setIfPresent(json, "modelNumber", record.modelNumber);
    json["serial"] = record.serial;
    setIfPresent(json, "bounds", record.bounds);
    setIfPresent(json, "currentMode", record.currentMode);
    json["hardwareBrightnessAvailable"] = record.hardwareBrightnessAvailable;
    setIfPresent(json, "colorProfile", record.colorProfile);
    setIfPresent(json, "colorPathLab", record.colorPathLab);
    json["ddc"] = record.ddc;
}

void from_json(const nlohmann::json& json, DiagnosticDisplayRecord& record) {
    json_decoding::requireObject(json, "DiagnosticDisplayRecord");
    DiagnosticDisplayRecord decoded;
    decoded.reportID = requiredString(json, "reportID");
    decoded.displayName = requiredString(json, "displayName");
    decoded.displayKind = requiredString(json, "displayKind");
    decoded.isMain = requiredBool(json, "isMain");
    decoded.isBuiltin = requiredBool(json, "isBuiltin");
    decoded.vendorNumber = optionalInteger<std::uint32_t>(json, "vendorNumber");
    decoded.modelNumber = optionalInteger<std::uint32_t>(json, "modelNumber");
    decoded.serial = diagnostic_json::requiredRecord<DiagnosticSerial>(json, "serial");
    decoded.bounds = diagnostic_json::optionalRecord<DiagnosticBounds>(json, "bounds");
    decoded.currentMode = diagnostic_json::optionalRecord<DiagnosticDisplayMode>(json, "currentMode");
    decoded.hardwareBrightnessAvailable = requiredBool(json, "hardwareBrightnessAvailable");
    decoded.colorProfile = diagnostic_json::optionalRecord<DiagnosticColorProfileState>(json, "colorProfile");
    decoded.colorPathLab = diagnostic_json::optionalRecord<DiagnosticColorPathLabState>(json, "colorPathLab");
    decoded.ddc = diagnostic_json::requiredRecord<DiagnosticDDCState>(json, "ddc");
    record = std::move(decoded);
}

} // namespace ulvo
