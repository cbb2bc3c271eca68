#include "Models/FlightRecorder/DisplayFlightRecorderVocabulary.h"

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

namespace ulvo {

namespace {

template <typename Enumeration, std::size_t Count>
std::optional<Enumeration> caseWithRawValue(const std::array<Enumeration, Count>& allCases, std::string_view text) {
    for (const auto candidate : allCases) {
        if (rawValue(candidate) == text) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace

std::string rawValue(DisplayFlightRecorderRefreshPhase phase) {
    switch (phase) {
    case DisplayFlightRecorderRefreshPhase::passive:
        return "passive";
    case DisplayFlightRecorderRefreshPhase::lightweight:
        return "lightweight";
    case DisplayFlightRecorderRefreshPhase::full:
        return "full";
    }
    return "passive";
}

std::string rawValue(DisplayFlightRecorderProfilePhase phase) {
    switch (phase) {
    case DisplayFlightRecorderProfilePhase::sync:
        return "sync";
    case DisplayFlightRecorderProfilePhase::apply:
        return "apply";
    case DisplayFlightRecorderProfilePhase::restoreFactory:
        return "restoreFactory";
    }
    return "sync";
}

std::string rawValue(DisplayFlightRecorderOutcome outcome) {
    switch (outcome) {
    case DisplayFlightRecorderOutcome::succeeded:
        return "succeeded";
    case DisplayFlightRecorderOutcome::failed:
        return "failed";
    case DisplayFlightRecorderOutcome::partial:
        return "partial";
    case DisplayFlightRecorderOutcome::cancelled:
        return "cancelled";
    case DisplayFlightRecorderOutcome::noDisplays:
        return "noDisplays";
    }
    return "failed";
}

std::string rawValue(DisplayFlightRecorderDDCKind kind) {
    switch (kind) {
    case DisplayFlightRecorderDDCKind::probe:
        return "probe";
    case DisplayFlightRecorderDDCKind::writeSliderFinalValue:
        return "writeSliderFinalValue";
    case DisplayFlightRecorderDDCKind::writeDiscreteAction:
        return "writeDiscreteAction";
    case DisplayFlightRecorderDDCKind::writeBrightnessHotKey:
        return "writeBrightnessHotKey";
    case DisplayFlightRecorderDDCKind::writeBrightnessSync:
        return "writeBrightnessSync";
    case DisplayFlightRecorderDDCKind::writeEmergencyRecovery:
        return "writeEmergencyRecovery";
    case DisplayFlightRecorderDDCKind::vcpDump:
        return "vcpDump";
    }
    return "probe";
}

std::string rawValue(DisplayFlightRecorderDDCOutcome outcome) {
    switch (outcome) {
    case DisplayFlightRecorderDDCOutcome::pending:
        return "pending";
    case DisplayFlightRecorderDDCOutcome::succeeded:
        return "succeeded";
    case DisplayFlightRecorderDDCOutcome::failed:
        return "failed";
    case DisplayFlightRecorderDDCOutcome::timedOut:
        return "timedOut";
    case DisplayFlightRecorderDDCOutcome::superseded:
        return "superseded";
    case DisplayFlightRecorderDDCOutcome::cancelled:
        return "cancelled";
    case DisplayFlightRecorderDDCOutcome::settling:
        return "settling";
    case DisplayFlightRecorderDDCOutcome::readBackMismatch:
        return "readBackMismatch";
    case DisplayFlightRecorderDDCOutcome::transportFailure:
        return "transportFailure";
    case DisplayFlightRecorderDDCOutcome::unknown:
        return "unknown";
    }
    return "unknown";
}

template <>
std::optional<DisplayFlightRecorderRefreshPhase> fromRawValue<DisplayFlightRecorderRefreshPhase>(std::string_view rawValue) {
    return caseWithRawValue(displayFlightRecorderRefreshPhaseAllCases, rawValue);
}

template <>
std::optional<DisplayFlightRecorderProfilePhase> fromRawValue<DisplayFlightRecorderProfilePhase>(std::string_view rawValue) {
    return caseWithRawValue(displayFlightRecorderProfilePhaseAllCases, rawValue);
}

template <>
std::optional<DisplayFlightRecorderOutcome> fromRawValue<DisplayFlightRecorderOutcome>(std::string_view rawValue) {
    return caseWithRawValue(displayFlightRecorderOutcomeAllCases, rawValue);
}

template <>
std::optional<DisplayFlightRecorderDDCKind> fromRawValue<DisplayFlightRecorderDDCKind>(std::string_view rawValue) {
    return caseWithRawValue(displayFlightRecorderDDCKindAllCases, rawValue);
}

template <>
std::optional<DisplayFlightRecorderDDCOutcome> fromRawValue<DisplayFlightRecorderDDCOutcome>(std::string_view rawValue) {
    return caseWithRawValue(displayFlightRecorderDDCOutcomeAllCases, rawValue);
}

void to_json(nlohmann::json& json, DisplayFlightRecorderRefreshPhase phase) {
    json = rawValue(phase);
}

void from_json(const nlohmann::json& json, DisplayFlightRecorderRefreshPhase& phase) {
    phase = json_decoding::enumerationCase<DisplayFlightRecorderRefreshPhase>(json, "refresh phase");
}

void to_json(nlohmann::json& json, DisplayFlightRecorderProfilePhase phase) {
    json = rawValue(phase);
}

void from_json(const nlohmann::json& json, DisplayFlightRecorderProfilePhase& phase) {
    phase = json_decoding::enumerationCase<DisplayFlightRecorderProfilePhase>(json, "colour-profile phase");
}

void to_json(nlohmann::json& json, DisplayFlightRecorderOutcome outcome) {
    json = rawValue(outcome);
}

void from_json(const nlohmann::json& json, DisplayFlightRecorderOutcome& outcome) {
    outcome = json_decoding::enumerationCase<DisplayFlightRecorderOutcome>(json, "outcome");
}

void to_json(nlohmann::json& json, DisplayFlightRecorderDDCKind kind) {
    json = rawValue(kind);
}

void from_json(const nlohmann::json& json, DisplayFlightRecorderDDCKind& kind) {
    kind = json_decoding::enumerationCase<DisplayFlightRecorderDDCKind>(json, "DDC kind");
}

void to_json(nlohmann::json& json, DisplayFlightRecorderDDCOutcome outcome) {
    json = rawValue(outcome);
}

void from_json(const nlohmann::json& json, DisplayFlightRecorderDDCOutcome& outcome) {
    outcome = json_decoding::enumerationCase<DisplayFlightRecorderDDCOutcome>(json, "DDC outcome");
}

DisplayFlightRecorderDDCKind displayFlightRecorderDDCKind(DDCWriteRequestKind kind) {
    switch (kind) {
    case DDCWriteRequestKind::sliderFinalValue:
        return DisplayFlightRecorderDDCKind::writeSliderFinalValue;
    case DDCWriteRequestKind::discreteAction:
        return DisplayFlightRecorderDDCKind::writeDiscreteAction;
    case DDCWriteRequestKind::brightnessHotKey:
        return DisplayFlightRecorderDDCKind::writeBrightnessHotKey;
    case DDCWriteRequestKind::brightnessSync:
        return DisplayFlightRecorderDDCKind::writeBrightnessSync;
    case DDCWriteRequestKind::emergencyRecovery:
        return DisplayFlightRecorderDDCKind::writeEmergencyRecovery;
    }
    return DisplayFlightRecorderDDCKind::writeSliderFinalValue;
}

DisplayFlightRecorderDDCOutcome displayFlightRecorderDDCOutcome(DDCWriteReliabilityStatus writeStatus) {
    switch (writeStatus) {
    case DDCWriteReliabilityStatus::noRecord:
        return DisplayFlightRecorderDDCOutcome::unknown;
    case DDCWriteReliabilityStatus::pending:
        return DisplayFlightRecorderDDCOutcome::pending;
    case DDCWriteReliabilityStatus::succeeded:
        return DisplayFlightRecorderDDCOutcome::succeeded;
    case DDCWriteReliabilityStatus::failed:
        return DisplayFlightRecorderDDCOutcome::failed;
    case DDCWriteReliabilityStatus::timedOut:
        return DisplayFlightRecorderDDCOutcome::timedOut;
    case DDCWriteReliabilityStatus::readBackMismatch:
        return DisplayFlightRecorderDDCOutcome::readBackMismatch;
    case DDCWriteReliabilityStatus::transportFailure:
        return DisplayFlightRecorderDDCOutcome::transportFailure;
    case DDCWriteReliabilityStatus::settling:
        return DisplayFlightRecorderDDCOutcome::settling;
    case DDCWriteReliabilityStatus::superseded:
        return DisplayFlightRecorderDDCOutcome::superseded;
    case DDCWriteReliabilityStatus::cancelled:
        return DisplayFlightRecorderDDCOutcome::cancelled;
    case DDCWriteReliabilityStatus::unknown:
        return DisplayFlightRecorderDDCOutcome::unknown;
    }
    return DisplayFlightRecorderDDCOutcome::unknown;
}

DisplayFlightRecorderDDCOutcome displayFlightRecorderDDCOutcome(DDCReliabilityProbeStatus probeStatus) {
    switch (probeStatus) {
    case DDCReliabilityProbeStatus::pending:
        return DisplayFlightRecorderDDCOutcome::pending;
    case DDCReliabilityProbeStatus::succeeded:
        return DisplayFlightRecorderDDCOutcome::succeeded;
    case DDCReliabilityProbeStatus::failed:
        return DisplayFlightRecorderDDCOutcome::failed;
    case DDCReliabilityProbeStatus::timedOut:
        return DisplayFlightRecorderDDCOutcome::timedOut;
    case DDCReliabilityProbeStatus::superseded:
        return DisplayFlightRecorderDDCOutcome::superseded;
    case DDCReliabilityProbeStatus::notRun:
    case DDCReliabilityProbeStatus::unknown:
        return DisplayFlightRecorderDDCOutcome::unknown;
    }
    return DisplayFlightRecorderDDCOutcome::unknown;
}

} // namespace ulvo
