#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/DisplayRect.h"
#include "Models/Diagnostics/DiagnosticDDCRecords.h"

namespace ulvo {

// Whether the display reports a serial number. The number itself never enters a report.
struct DiagnosticSerial {
    // "present-redacted" or "missing".
    std::string status;
    bool isReliable = false;

    bool operator==(const DiagnosticSerial&) const = default;
};

// The display's frame in whole points of the global display space.
struct DiagnosticBounds {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;

    // x and y from the origin, width and height from the non-negative size, each with its
    // fraction dropped (toward zero). A coordinate that is not finite or lies outside the signed
    // 64-bit range has no integer form and is written as 0.
    static DiagnosticBounds make(const DisplayRect& bounds);

    bool operator==(const DiagnosticBounds&) const = default;
};

struct DiagnosticDisplayMode {
    std::string label;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t pixelWidth = 0;
    std::int64_t pixelHeight = 0;
    double refreshRate = 0;

    bool operator==(const DiagnosticDisplayMode&) const = default;
};

struct DiagnosticColorProfile {
    std::string profileID;
    std::string name;
    bool isCurrent = false;
    bool isDefault = false;
    bool isFactory = false;

    bool operator==(const DiagnosticColorProfile&) const = default;
};

struct DiagnosticColorProfileState {
    // "available" or "unavailable".
    std::string status;
    std::optional<std::string> currentProfileName;
    std::optional<std::string> currentProfileID;
    std::optional<bool> currentProfileIsDefault;
    std::optional<bool> currentProfileIsFactory;
    std::int64_t availableProfileCount = 0;
    // Empty in a privacy-preserving report.
    std::vector<DiagnosticColorProfile> profiles;
    std::optional<std::string> message;

    bool operator==(const DiagnosticColorProfileState&) const = default;
};

struct DiagnosticColorPathLabState {
    // "matched", "mismatched" or "unavailable".
    std::string transferTableReadBack;
    // "awaitingConfirmation", "visible" or "ignored".
    std::string physicalScreenObservation;

    bool operator==(const DiagnosticColorPathLabState&) const = default;
};

// One element of the report's `displays`.
struct DiagnosticDisplayRecord {
    // "Display " and the one-based position in the report.
    std::string reportID;
    std::string displayName;
    // "built-in" or "external".
    std::string displayKind;
    bool isMain = false;
    bool isBuiltin = false;
    std::optional<std::uint32_t> vendorNumber;
    std::optional<std::uint32_t> modelNumber;
    DiagnosticSerial serial;
    std::optional<DiagnosticBounds> bounds;
    std::optional<DiagnosticDisplayMode> currentMode;
    bool hardwareBrightnessAvailable = false;
    std::optional<DiagnosticColorProfileState> colorProfile;
    std::optional<DiagnosticColorPathLabState> colorPathLab;
    DiagnosticDDCState ddc;

    bool operator==(const DiagnosticDisplayRecord&) const = default;
};

void to_json(nlohmann::json& json, const DiagnosticSerial& record);
void from_json(const nlohmann::json& json, DiagnosticSerial& record);
void to_json(nlohmann::json& json, const DiagnosticBounds& record);
void from_json(const nlohmann::json& json, DiagnosticBounds& record);
void to_json(nlohmann::json& json, const DiagnosticDisplayMode& record);
void from_json(const nlohmann::json& json, DiagnosticDisplayMode& record);
void to_json(nlohmann::json& json, const DiagnosticColorProfile& record);
void from_json(const nlohmann::json& json, DiagnosticColorProfile& record);
void to_json(nlohmann::json& json, const DiagnosticColorProfileState& record);
void from_json(const nlohmann::json& json, DiagnosticColorProfileState& record);
void to_json(nlohmann::json& json, const DiagnosticColorPathLabState& record);
void from_json(const nlohmann::json& json, DiagnosticColorPathLabState& record);
void to_json(nlohmann::json& json, const DiagnosticDisplayRecord& record);
void from_json(const nlohmann::json& json, DiagnosticDisplayRecord& record);

} // namespace ulvo
