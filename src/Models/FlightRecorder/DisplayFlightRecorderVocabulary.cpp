/*
 * Gives the flight recorder's enums their text form and translates DDC request kinds and statuses
 * into that vocabulary. For each enum a compile-time table pairs cases with strings; rawValue()
 * and fromRawValue() look in that table, to_json() writes the string from rawValue(), and
 * from_json() goes through json_decoding::enumerationCase. The functions at the end do not use the
 * tables: they are switches that turn a write kind, a write status or a probe status into the
 * recorder case an event can carry.
 */
#include "Models/FlightRecorder/DisplayFlightRecorderVocabulary.h"

#include <nlohmann/json.hpp>

#include "Foundation/RawValueTable.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

// These strings are what to_json() emits, so changing one changes the JSON, and output written
// earlier with the old text no longer matches a row. The C++ name of a case can change without
// that effect.
constexpr auto displayFlightRecorderRefreshPhaseRawValues = rawValueTable<DisplayFlightRecorderRefreshPhase>({
    {DisplayFlightRecorderRefreshPhase::passive, "passive"},
    {DisplayFlightRecorderRefreshPhase::lightweight, "lightweight"},
    {DisplayFlightRecorderRefreshPhase::full, "full"},
});
// Checked at compile time against the list of cases, so a phase added to one and not to the other
// stops the build.
static_assert(displayFlightRecorderRefreshPhaseRawValues.listsExactly(displayFlightRecorderRefreshPhaseAllCases));

// rawValue() is overloaded on the enum type, so the type of the argument alone picks the table.
std::string rawValue(DisplayFlightRecorderRefreshPhase phase) {
    return std::string(displayFlightRecorderRefreshPhaseRawValues.rawValue(phase));
}

constexpr auto displayFlightRecorderProfilePhaseRawValues = rawValueTable<DisplayFlightRecorderProfilePhase>({
    {DisplayFlightRecorderProfilePhase::sync, "sync"},
    {DisplayFlightRecorderProfilePhase::apply, "apply"},
    {DisplayFlightRecorderProfilePhase::restoreFactory, "restoreFactory"},
});
static_assert(displayFlightRecorderProfilePhaseRawValues.listsExactly(displayFlightRecorderProfilePhaseAllCases));

std::string rawValue(DisplayFlightRecorderProfilePhase phase) {
    return std::string(displayFlightRecorderProfilePhaseRawValues.rawValue(phase));
}

constexpr auto displayFlightRecorderOutcomeRawValues = rawValueTable<DisplayFlightRecorderOutcome>(
    {
        {DisplayFlightRecorderOutcome::succeeded, "succeeded"},
        {DisplayFlightRecorderOutcome::failed, "failed"},
        {DisplayFlightRecorderOutcome::partial, "partial"},
        {DisplayFlightRecorderOutcome::cancelled, "cancelled"},
        {DisplayFlightRecorderOutcome::noDisplays, "noDisplays"},
    },
    DisplayFlightRecorderOutcome::failed);
static_assert(displayFlightRecorderOutcomeRawValues.listsExactly(displayFlightRecorderOutcomeAllCases));

std::string rawValue(DisplayFlightRecorderOutcome outcome) {
    return std::string(displayFlightRecorderOutcomeRawValues.rawValue(outcome));
}

// The five write cases each correspond to one DDCWriteRequestKind case in
// displayFlightRecorderDDCKind(); probe and vcpDump have no counterpart there.
constexpr auto displayFlightRecorderDDCKindRawValues = rawValueTable<DisplayFlightRecorderDDCKind>({
    {DisplayFlightRecorderDDCKind::probe, "probe"},
    {DisplayFlightRecorderDDCKind::writeSliderFinalValue, "writeSliderFinalValue"},
    {DisplayFlightRecorderDDCKind::writeDiscreteAction, "writeDiscreteAction"},
    {DisplayFlightRecorderDDCKind::writeBrightnessHotKey, "writeBrightnessHotKey"},
    {DisplayFlightRecorderDDCKind::writeBrightnessSync, "writeBrightnessSync"},
    {DisplayFlightRecorderDDCKind::writeEmergencyRecovery, "writeEmergencyRecovery"},
    {DisplayFlightRecorderDDCKind::vcpDump, "vcpDump"},
});
static_assert(displayFlightRecorderDDCKindRawValues.listsExactly(displayFlightRecorderDDCKindAllCases));

std::string rawValue(DisplayFlightRecorderDDCKind kind) {
    return std::string(displayFlightRecorderDDCKindRawValues.rawValue(kind));
}

// Overlaps with the general outcomes: "succeeded", "failed" and "cancelled" stand in both tables,
// while "partial" is only in the other and "timedOut" only here. The text alone does not tell
// which enum it came from, so a reader has to ask for the right type.
constexpr auto displayFlightRecorderDDCOutcomeRawValues = rawValueTable<DisplayFlightRecorderDDCOutcome>(
    {
        {DisplayFlightRecorderDDCOutcome::pending, "pending"},
        {DisplayFlightRecorderDDCOutcome::succeeded, "succeeded"},
        {DisplayFlightRecorderDDCOutcome::failed, "failed"},
        {DisplayFlightRecorderDDCOutcome::timedOut, "timedOut"},
        {DisplayFlightRecorderDDCOutcome::superseded, "superseded"},
        {DisplayFlightRecorderDDCOutcome::cancelled, "cancelled"},
        {DisplayFlightRecorderDDCOutcome::settling, "settling"},
        {DisplayFlightRecorderDDCOutcome::readBackMismatch, "readBackMismatch"},
        {DisplayFlightRecorderDDCOutcome::transportFailure, "transportFailure"},
        {DisplayFlightRecorderDDCOutcome::unknown, "unknown"},
    },
    DisplayFlightRecorderDDCOutcome::unknown);
static_assert(displayFlightRecorderDDCOutcomeRawValues.listsExactly(displayFlightRecorderDDCOutcomeAllCases));

std::string rawValue(DisplayFlightRecorderDDCOutcome outcome) {
    return std::string(displayFlightRecorderDDCOutcomeRawValues.rawValue(outcome));
}

// The type to parse cannot be deduced from a string, so callers have to name it, as in
// fromRawValue<DisplayFlightRecorderRefreshPhase>("full").
template <>
std::optional<DisplayFlightRecorderRefreshPhase> fromRawValue<DisplayFlightRecorderRefreshPhase>(
    std::string_view rawValue) {
    return displayFlightRecorderRefreshPhaseRawValues.fromRawValue(rawValue);
}

template <>
std::optional<DisplayFlightRecorderProfilePhase> fromRawValue<DisplayFlightRecorderProfilePhase>(
    std::string_view rawValue) {
    return displayFlightRecorderProfilePhaseRawValues.fromRawValue(rawValue);
}

template <>
std::optional<DisplayFlightRecorderOutcome> fromRawValue<DisplayFlightRecorderOutcome>(std::string_view rawValue) {
    return displayFlightRecorderOutcomeRawValues.fromRawValue(rawValue);
}

template <>
std::optional<DisplayFlightRecorderDDCKind> fromRawValue<DisplayFlightRecorderDDCKind>(std::string_view rawValue) {
    return displayFlightRecorderDDCKindRawValues.fromRawValue(rawValue);
}

template <>
std::optional<DisplayFlightRecorderDDCOutcome> fromRawValue<DisplayFlightRecorderDDCOutcome>(
    std::string_view rawValue) {
    return displayFlightRecorderDDCOutcomeRawValues.fromRawValue(rawValue);
}

// nlohmann/json finds this by argument-dependent lookup, for instance when the event encoder
// assigns refresh.phase to json["phase"]. Without such an overload the library would by default
// write the enum as its integer value.
void to_json(nlohmann::json& json, DisplayFlightRecorderRefreshPhase phase) {
    json = rawValue(phase);
}

// Only the value is visible here, not the key it stood under, so a description is passed instead;
// the event decoder calls enumerationCase itself with the real key.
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

// If enumerationCase throws, the assignment does not happen and `outcome` keeps its earlier value.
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

// Covers writes only: probe and vcpDump are never returned, so an event for one of those has to be
// given its kind directly.
DisplayFlightRecorderDDCKind displayFlightRecorderDDCKind(DDCWriteRequestKind kind) {
    // There is no default label, so a compiler that warns about unhandled enumerators can point at
    // a case added later.
    switch (kind) {
    case DDCWriteRequestKind::sliderFinalValue: return DisplayFlightRecorderDDCKind::writeSliderFinalValue;
    case DDCWriteRequestKind::discreteAction: return DisplayFlightRecorderDDCKind::writeDiscreteAction;
    case DDCWriteRequestKind::brightnessHotKey: return DisplayFlightRecorderDDCKind::writeBrightnessHotKey;
    case DDCWriteRequestKind::brightnessSync: return DisplayFlightRecorderDDCKind::writeBrightnessSync;
    case DDCWriteRequestKind::emergencyRecovery: return DisplayFlightRecorderDDCKind::writeEmergencyRecovery;
    }
    // Reached only by a value outside the cases above, which an enum variable can hold; every path
    // has to return something.
    return DisplayFlightRecorderDDCKind::writeSliderFinalValue;
}

// Each status listed keeps its name except noRecord, which has no counterpart and joins unknown,
// so the mapping cannot be turned back into a write status.
DisplayFlightRecorderDDCOutcome displayFlightRecorderDDCOutcome(DDCWriteReliabilityStatus writeStatus) {
    switch (writeStatus) {
    case DDCWriteReliabilityStatus::noRecord: return DisplayFlightRecorderDDCOutcome::unknown;
    case DDCWriteReliabilityStatus::pending: return DisplayFlightRecorderDDCOutcome::pending;
    case DDCWriteReliabilityStatus::succeeded: return DisplayFlightRecorderDDCOutcome::succeeded;
    case DDCWriteReliabilityStatus::failed: return DisplayFlightRecorderDDCOutcome::failed;
    case DDCWriteReliabilityStatus::timedOut: return DisplayFlightRecorderDDCOutcome::timedOut;
    case DDCWriteReliabilityStatus::readBackMismatch: return DisplayFlightRecorderDDCOutcome::readBackMismatch;
    case DDCWriteReliabilityStatus::transportFailure: return DisplayFlightRecorderDDCOutcome::transportFailure;
    case DDCWriteReliabilityStatus::settling: return DisplayFlightRecorderDDCOutcome::settling;
    case DDCWriteReliabilityStatus::superseded: return DisplayFlightRecorderDDCOutcome::superseded;
    case DDCWriteReliabilityStatus::cancelled: return DisplayFlightRecorderDDCOutcome::cancelled;
    case DDCWriteReliabilityStatus::unknown: return DisplayFlightRecorderDDCOutcome::unknown;
    }
    // A value outside the list is recorded as unknown and not as failed, since it does not show
    // that the write went wrong.
    return DisplayFlightRecorderDDCOutcome::unknown;
}

// Chosen over the function above by the type of the argument. A probe status never yields
// cancelled, settling, readBackMismatch or transportFailure; of the two mappings only the one for
// writes returns those.
DisplayFlightRecorderDDCOutcome displayFlightRecorderDDCOutcome(DDCReliabilityProbeStatus probeStatus) {
    switch (probeStatus) {
    case DDCReliabilityProbeStatus::pending: return DisplayFlightRecorderDDCOutcome::pending;
    case DDCReliabilityProbeStatus::succeeded: return DisplayFlightRecorderDDCOutcome::succeeded;
    case DDCReliabilityProbeStatus::failed: return DisplayFlightRecorderDDCOutcome::failed;
    case DDCReliabilityProbeStatus::timedOut: return DisplayFlightRecorderDDCOutcome::timedOut;
    case DDCReliabilityProbeStatus::superseded: return DisplayFlightRecorderDDCOutcome::superseded;
    // A probe that has not run has no result to report, so it shares the outcome of the label
    // below.
    case DDCReliabilityProbeStatus::notRun:
    case DDCReliabilityProbeStatus::unknown: return DisplayFlightRecorderDDCOutcome::unknown;
    }
    return DisplayFlightRecorderDDCOutcome::unknown;
}

} // namespace ulvo
