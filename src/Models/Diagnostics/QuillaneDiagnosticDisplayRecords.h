#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/DisplayRect.h"
#include "Models/Diagnostics/QuillaneDiagnosticDDCRecords.h"

namespace ulvo {

// Whether the display reports a serial number. The number itself never enters a report.
struct QuillaneDiagnosticSerial {
    // "present-redacted" or "missing".
    std::string status;
    bool isReliable = false;

    bool operator==(const QuillaneDiagnosticSerial&) const = default;
};

// The display's frame in whole points of the global display space.
struct QuillaneDiagnosticBounds {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;

    // x and y from the origin, width and height from the non-negative size, each with its
    // fraction dropped (toward zero). A coordinate that is not finite or lies outside the signed
    // 64-bit range has no integer form and is written as 0.
    static QuillaneDiagnosticBounds make(const DisplayRect& bounds);

    bool operator==(const QuillaneDiagnosticBounds&) const = default;
};

struct QuillaneDiagnosticDisplayMode {
    std::string label;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t pixelWidth = 0;
    std::int64_t pixelHeight = 0;
    double refreshRate = 0;

    bool operator==(const QuillaneDiagnosticDisplayMode&) const = default;
};

struct QuillaneDiagnosticColorProfile {
    std::string profileID;
    std::string name;
    bool isCurrent = false;
    bool isDefault = false;
    bool isFactory = false;

    bool operator==(const QuillaneDiagnosticColorProfile&) const = default;
};

struct QuillaneDiagnosticColorProfileState {
    // "available" or "unavailable".
    std::string status;
    std::optional<std::string> currentProfileName;
    std::optional<std::string> currentProfileID;
    std::optional<bool> currentProfileIsDefault;
    std::optional<bool> currentProfileIsFactory;
    std::int64_t availableProfileCount = 0;
    // Empty in a privacy-preserving report.
    std::vector<QuillaneDiagnosticColorProfile> profiles;
    std::optional<std::string> message;

    bool operator==(const QuillaneDiagnosticColorProfileState&) const = default;
};

struct QuillaneDiagnosticColorPathLabState {
    // "matched", "mismatched" or "unavailable".
    std::string transferTableReadBack;
    // "awaitingConfirmation", "visible" or "ignored".
    std::string physicalScreenObservation;

    bool operator==(const QuillaneDiagnosticColorPathLabState&) const = default;
};

// One element of the report's `displays`.
struct QuillaneDiagnosticDisplay {
    // "Display " and the one-based position in the report.
    std::string reportID;
    std::string displayName;
    // "built-in" or "external".
    std::string displayKind;
    bool isMain = false;
    bool isBuiltin = false;
    std::optional<std::uint32_t> vendorNumber;
    std::optional<std::uint32_t> modelNumber;
    QuillaneDiagnosticSerial serial;
    std::optional<QuillaneDiagnosticBounds> bounds;
    std::optional<QuillaneDiagnosticDisplayMode> currentMode;
    bool hardwareBrightnessAvailable = false;
    std::optional<QuillaneDiagnosticColorProfileState> colorProfile;
    std::optional<QuillaneDiagnosticColorPathLabState> colorPathLab;
    QuillaneDiagnosticDDCState ddc;

    bool operator==(const QuillaneDiagnosticDisplay&) const = default;
};

void to_json(nlohmann::json& json, const QuillaneDiagnosticSerial& record);
void from_json(const nlohmann::json& json, QuillaneDiagnosticSerial& record);
void to_json(nlohmann::json& json, const QuillaneDiagnosticBounds& record);
void from_json(const nlohmann::json& json, QuillaneDiagnosticBounds& record);
void to_json(nlohmann::json& json, const QuillaneDiagnosticDisplayMode& record);
void from_json(const nlohmann::json& json, QuillaneDiagnosticDisplayMode& record);
void to_json(nlohmann::json& json, const QuillaneDiagnosticColorProfile& record);
void from_json(const nlohmann::json& json, QuillaneDiagnosticColorProfile& record);
void to_json(nlohmann::json& json, const QuillaneDiagnosticColorProfileState& record);
void from_json(const nlohmann::json& json, QuillaneDiagnosticColorProfileState& record);
void to_json(nlohmann::json& json, const QuillaneDiagnosticColorPathLabState& record);
void from_json(const nlohmann::json& json, QuillaneDiagnosticColorPathLabState& record);
void to_json(nlohmann::json& json, const QuillaneDiagnosticDisplay& record);
void from_json(const nlohmann::json& json, QuillaneDiagnosticDisplay& record);

} // namespace ulvo
