#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Models/DDC/DDCReliabilityProbeStatus.h"
#include "Models/DDC/DDCWriteReliabilityStatus.h"
#include "Models/DDC/DDCWriteRequestKind.h"
#include "Models/RawValue.h"

// The words of the flight recorder's events. Every enumeration is stored as its raw text, which
// equals the case name.

namespace ulvo {

// Which depth of display refresh ran.
enum class DisplayFlightRecorderRefreshPhase {
    passive,
    lightweight,
    full,
};

inline constexpr std::array<DisplayFlightRecorderRefreshPhase, 3> displayFlightRecorderRefreshPhaseAllCases{
    DisplayFlightRecorderRefreshPhase::passive,
    DisplayFlightRecorderRefreshPhase::lightweight,
    DisplayFlightRecorderRefreshPhase::full,
};

// Which colour-profile operation ran.
enum class DisplayFlightRecorderProfilePhase {
    sync,
    apply,
    restoreFactory,
};

inline constexpr std::array<DisplayFlightRecorderProfilePhase, 3> displayFlightRecorderProfilePhaseAllCases{
    DisplayFlightRecorderProfilePhase::sync,
    DisplayFlightRecorderProfilePhase::apply,
    DisplayFlightRecorderProfilePhase::restoreFactory,
};

// How a refresh, mode change or colour-profile operation ended.
enum class DisplayFlightRecorderOutcome {
    succeeded,
    failed,
    partial,
    cancelled,
    noDisplays,
};

inline constexpr std::array<DisplayFlightRecorderOutcome, 5> displayFlightRecorderOutcomeAllCases{
    DisplayFlightRecorderOutcome::succeeded,  DisplayFlightRecorderOutcome::failed,
    DisplayFlightRecorderOutcome::partial,    DisplayFlightRecorderOutcome::cancelled,
    DisplayFlightRecorderOutcome::noDisplays,
};

// Which DDC/CI operation ran: a probe, a write of one of the request kinds, or a VCP dump.
enum class DisplayFlightRecorderDDCKind {
    probe,
    writeSliderFinalValue,
    writeDiscreteAction,
    writeBrightnessHotKey,
    writeBrightnessSync,
    writeEmergencyRecovery,
    vcpDump,
};

inline constexpr std::array<DisplayFlightRecorderDDCKind, 7> displayFlightRecorderDDCKindAllCases{
    DisplayFlightRecorderDDCKind::probe,
    DisplayFlightRecorderDDCKind::writeSliderFinalValue,
    DisplayFlightRecorderDDCKind::writeDiscreteAction,
    DisplayFlightRecorderDDCKind::writeBrightnessHotKey,
    DisplayFlightRecorderDDCKind::writeBrightnessSync,
    DisplayFlightRecorderDDCKind::writeEmergencyRecovery,
    DisplayFlightRecorderDDCKind::vcpDump,
};

// How a DDC/CI operation ended.
enum class DisplayFlightRecorderDDCOutcome {
    pending,
    succeeded,
    failed,
    timedOut,
    superseded,
    cancelled,
    settling,
    readBackMismatch,
    transportFailure,
    unknown,
};

inline constexpr std::array<DisplayFlightRecorderDDCOutcome, 10> displayFlightRecorderDDCOutcomeAllCases{
    DisplayFlightRecorderDDCOutcome::pending,          DisplayFlightRecorderDDCOutcome::succeeded,
    DisplayFlightRecorderDDCOutcome::failed,           DisplayFlightRecorderDDCOutcome::timedOut,
    DisplayFlightRecorderDDCOutcome::superseded,       DisplayFlightRecorderDDCOutcome::cancelled,
    DisplayFlightRecorderDDCOutcome::settling,         DisplayFlightRecorderDDCOutcome::readBackMismatch,
    DisplayFlightRecorderDDCOutcome::transportFailure, DisplayFlightRecorderDDCOutcome::unknown,
};

std::string rawValue(DisplayFlightRecorderRefreshPhase phase);
std::string rawValue(DisplayFlightRecorderProfilePhase phase);
std::string rawValue(DisplayFlightRecorderOutcome outcome);
std::string rawValue(DisplayFlightRecorderDDCKind kind);
std::string rawValue(DisplayFlightRecorderDDCOutcome outcome);

template <>
std::optional<DisplayFlightRecorderRefreshPhase> fromRawValue<DisplayFlightRecorderRefreshPhase>(
    std::string_view rawValue);
template <>
std::optional<DisplayFlightRecorderProfilePhase> fromRawValue<DisplayFlightRecorderProfilePhase>(
    std::string_view rawValue);
template <>
std::optional<DisplayFlightRecorderOutcome> fromRawValue<DisplayFlightRecorderOutcome>(std::string_view rawValue);
template <>
std::optional<DisplayFlightRecorderDDCKind> fromRawValue<DisplayFlightRecorderDDCKind>(std::string_view rawValue);
template <>
std::optional<DisplayFlightRecorderDDCOutcome> fromRawValue<DisplayFlightRecorderDDCOutcome>(std::string_view rawValue);

void to_json(nlohmann::json& json, DisplayFlightRecorderRefreshPhase phase);
void from_json(const nlohmann::json& json, DisplayFlightRecorderRefreshPhase& phase);
void to_json(nlohmann::json& json, DisplayFlightRecorderProfilePhase phase);
void from_json(const nlohmann::json& json, DisplayFlightRecorderProfilePhase& phase);
void to_json(nlohmann::json& json, DisplayFlightRecorderOutcome outcome);
void from_json(const nlohmann::json& json, DisplayFlightRecorderOutcome& outcome);
void to_json(nlohmann::json& json, DisplayFlightRecorderDDCKind kind);
void from_json(const nlohmann::json& json, DisplayFlightRecorderDDCKind& kind);
void to_json(nlohmann::json& json, DisplayFlightRecorderDDCOutcome outcome);
void from_json(const nlohmann::json& json, DisplayFlightRecorderDDCOutcome& outcome);

// The kind recorded for a write of this request kind.
DisplayFlightRecorderDDCKind displayFlightRecorderDDCKind(DDCWriteRequestKind kind);

// The outcome recorded for a write that left this reliability status: the outcome of the same
// name, `unknown` for `noRecord`.
DisplayFlightRecorderDDCOutcome displayFlightRecorderDDCOutcome(DDCWriteReliabilityStatus writeStatus);

// The outcome recorded for a probe that left this status: the outcome of the same name,
// `unknown` for `notRun`.
DisplayFlightRecorderDDCOutcome displayFlightRecorderDDCOutcome(DDCReliabilityProbeStatus probeStatus);

} // namespace ulvo
