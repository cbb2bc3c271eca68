/*
 * Converts a display's frame to whole-number bounds and ties the display part of a diagnostic
 * report to its JSON keys. Each record type has a constexpr table that pairs a key with a pointer
 * to a member, and the macro line after the table joins it to the type's JSON conversions declared
 * in the header. A display record holds the other records as members, so coding one display also
 * runs their conversions. Those are all declared in the headers, so the order of the tables does
 * not matter.
 */
#include "Models/Diagnostics/DiagnosticDisplayRecords.h"

#include <cmath>

#include "Models/JSONMembers.h"

namespace ulvo {
namespace {

// Truncation toward zero; 0 for a value that has no signed 64-bit form (NaN, infinities and
// values at or beyond ±2^63), which a plain conversion would leave undefined.
std::int64_t truncatedCoordinate(double value) {
    // The largest signed 64-bit value, 2^63 - 1, has no exact double, so the range is tested
    // against the power of two itself.
    constexpr double limit = 9223372036854775808.0; // 2^63, exact as a double
    // NaN makes both comparisons of the range test below false, so without this check it would
    // reach the cast.
    if (!std::isfinite(value)) {
        return 0;
    }
    const double truncated = std::trunc(value);
    // The two ends differ on purpose: -2^63 is a valid signed 64-bit value and passes, while +2^63
    // is one too many and gives 0.
    if (truncated < -limit || truncated >= limit) {
        return 0;
    }
    // The fraction is already gone and the range is known, so the cast is exact: 1919.9 gives 1919
    // and -12.7 gives -12, not -13.
    return static_cast<std::int64_t>(truncated);
}

} // namespace

DiagnosticBounds DiagnosticBounds::make(const DisplayRect& bounds) {
    DiagnosticBounds record;
    record.x = truncatedCoordinate(bounds.x);
    record.y = truncatedCoordinate(bounds.y);
    // The sign is dropped before truncation, so a width of -1920.5 becomes 1920. The origin keeps
    // its sign, as a display can lie at negative coordinates, and it is not shifted when the size
    // is negative.
    record.width = truncatedCoordinate(std::fabs(bounds.width));
    record.height = truncatedCoordinate(std::fabs(bounds.height));
    return record;
}

// clang-format off
constexpr auto diagnosticSerialMembers = jsonMembers(
    jsonMember("status", &DiagnosticSerial::status),
    jsonMember("isReliable", &DiagnosticSerial::isReliable));
ULVO_JSON_CODED_BY_MEMBERS(DiagnosticSerial, diagnosticSerialMembers)

constexpr auto diagnosticBoundsMembers = jsonMembers(
    jsonMember("x", &DiagnosticBounds::x),
    jsonMember("y", &DiagnosticBounds::y),
    jsonMember("width", &DiagnosticBounds::width),
    jsonMember("height", &DiagnosticBounds::height));
ULVO_JSON_CODED_BY_MEMBERS(DiagnosticBounds, diagnosticBoundsMembers)

constexpr auto diagnosticDisplayModeMembers = jsonMembers(
    jsonMember("label", &DiagnosticDisplayMode::label),
    jsonMember("width", &DiagnosticDisplayMode::width),
    jsonMember("height", &DiagnosticDisplayMode::height),
    jsonMember("pixelWidth", &DiagnosticDisplayMode::pixelWidth),
    jsonMember("pixelHeight", &DiagnosticDisplayMode::pixelHeight),
    jsonMember("refreshRate", &DiagnosticDisplayMode::refreshRate));
ULVO_JSON_CODED_BY_MEMBERS(DiagnosticDisplayMode, diagnosticDisplayModeMembers)

constexpr auto diagnosticColorProfileMembers = jsonMembers(
    jsonMember("profileID", &DiagnosticColorProfile::profileID),
    jsonMember("name", &DiagnosticColorProfile::name),
    jsonMember("isCurrent", &DiagnosticColorProfile::isCurrent),
    jsonMember("isDefault", &DiagnosticColorProfile::isDefault),
    jsonMember("isFactory", &DiagnosticColorProfile::isFactory));
ULVO_JSON_CODED_BY_MEMBERS(DiagnosticColorProfile, diagnosticColorProfileMembers)

constexpr auto diagnosticColorProfileStateMembers = jsonMembers(
    jsonMember("status", &DiagnosticColorProfileState::status),
    jsonMember("currentProfileName", &DiagnosticColorProfileState::currentProfileName),
    jsonMember("currentProfileID", &DiagnosticColorProfileState::currentProfileID),
    jsonMember("currentProfileIsDefault", &DiagnosticColorProfileState::currentProfileIsDefault),
    jsonMember("currentProfileIsFactory", &DiagnosticColorProfileState::currentProfileIsFactory),
    jsonMember("availableProfileCount", &DiagnosticColorProfileState::availableProfileCount),
    jsonMember("profiles", &DiagnosticColorProfileState::profiles),
    jsonMember("message", &DiagnosticColorProfileState::message));
// The elements of "profiles" are coded through the table of DiagnosticColorProfile above.
ULVO_JSON_CODED_BY_MEMBERS(DiagnosticColorProfileState, diagnosticColorProfileStateMembers)

constexpr auto diagnosticColorPathLabStateMembers = jsonMembers(
    jsonMember("transferTableReadBack", &DiagnosticColorPathLabState::transferTableReadBack),
    jsonMember("physicalScreenObservation", &DiagnosticColorPathLabState::physicalScreenObservation));
ULVO_JSON_CODED_BY_MEMBERS(DiagnosticColorPathLabState, diagnosticColorPathLabStateMembers)

constexpr auto diagnosticDisplayRecordMembers = jsonMembers(
    jsonMember("reportID", &DiagnosticDisplayRecord::reportID),
    jsonMember("displayName", &DiagnosticDisplayRecord::displayName),
    jsonMember("displayKind", &DiagnosticDisplayRecord::displayKind),
    jsonMember("isMain", &DiagnosticDisplayRecord::isMain),
    jsonMember("isBuiltin", &DiagnosticDisplayRecord::isBuiltin),
    jsonMember("vendorNumber", &DiagnosticDisplayRecord::vendorNumber),
    jsonMember("modelNumber", &DiagnosticDisplayRecord::modelNumber),
    jsonMember("serial", &DiagnosticDisplayRecord::serial),
    jsonMember("bounds", &DiagnosticDisplayRecord::bounds),
    jsonMember("currentMode", &DiagnosticDisplayRecord::currentMode),
    jsonMember("hardwareBrightnessAvailable", &DiagnosticDisplayRecord::hardwareBrightnessAvailable),
    jsonMember("colorProfile", &DiagnosticDisplayRecord::colorProfile),
    jsonMember("colorPathLab", &DiagnosticDisplayRecord::colorPathLab),
    jsonMember("ddc", &DiagnosticDisplayRecord::ddc));
// "serial" and "ddc" are plain members, so they are present for every display, even with default
// contents. The std::optional members, such as "vendorNumber" or "bounds", lose their key when
// they hold no value.
ULVO_JSON_CODED_BY_MEMBERS(DiagnosticDisplayRecord, diagnosticDisplayRecordMembers)
// clang-format on

} // namespace ulvo
