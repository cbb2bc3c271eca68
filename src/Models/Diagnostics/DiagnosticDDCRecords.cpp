/*
 * Declares how the diagnostic records about DDC are coded as JSON. Each record has a constexpr
 * table that pairs a key with a pointer to a field, and the macro after it makes the record's
 * coding from that table, so a table must stand before its macro. The keys are string literals
 * independent of the field names: renaming a field breaks the build until its row follows, while
 * changing a key silently changes the JSON.
 */
#include "Models/Diagnostics/DiagnosticDDCRecords.h"

#include "Models/JSONMembers.h"

namespace ulvo {
// clang-format off
constexpr auto diagnosticDDCReliabilityMembers = jsonMembers(
    jsonMember("probeStatus", &DiagnosticDDCReliability::probeStatus),
    jsonMember("probeDurationBucket", &DiagnosticDDCReliability::probeDurationBucket),
    jsonMember("probeDurationMilliseconds", &DiagnosticDDCReliability::probeDurationMilliseconds),
    jsonMember("supportedControlCount", &DiagnosticDDCReliability::supportedControlCount),
    jsonMember("unsupportedControlCount", &DiagnosticDDCReliability::unsupportedControlCount),
    jsonMember("lastWriteStatus", &DiagnosticDDCReliability::lastWriteStatus),
    jsonMember("lastWriteDurationBucket", &DiagnosticDDCReliability::lastWriteDurationBucket),
    jsonMember("lastWriteDurationMilliseconds", &DiagnosticDDCReliability::lastWriteDurationMilliseconds),
    jsonMember("attemptedWriteCount", &DiagnosticDDCReliability::attemptedWriteCount),
    jsonMember("failedWriteCount", &DiagnosticDDCReliability::failedWriteCount));
// The duration bucket and the milliseconds are separate members, as are the attempted and failed
// counts. They are coded as the record holds them; the table neither derives one from another nor
// compares them.
ULVO_JSON_CODED_BY_MEMBERS(DiagnosticDDCReliability, diagnosticDDCReliabilityMembers)

constexpr auto diagnosticCapabilityControlMembers = jsonMembers(
    jsonMember("label", &DiagnosticCapabilityControl::label),
    jsonMember("technicalCode", &DiagnosticCapabilityControl::technicalCode),
    jsonMember("state", &DiagnosticCapabilityControl::state),
    jsonMember("currentValue", &DiagnosticCapabilityControl::currentValue),
    jsonMember("maximumValue", &DiagnosticCapabilityControl::maximumValue),
    jsonMember("failureReason", &DiagnosticCapabilityControl::failureReason),
    jsonMember("lastSucceededAt", &DiagnosticCapabilityControl::lastSucceededAt, json_members::ISO8601Date{}),
    jsonMember("lastFailedAt", &DiagnosticCapabilityControl::lastFailedAt, json_members::ISO8601Date{}));
// The two dates carry an ISO8601Date tag that selects their text form. A date row added later
// needs the same tag to be written like its neighbours.
ULVO_JSON_CODED_BY_MEMBERS(DiagnosticCapabilityControl, diagnosticCapabilityControlMembers)

constexpr auto diagnosticCapabilityMembers = jsonMembers(
    jsonMember("badgeKind", &DiagnosticCapability::badgeKind),
    jsonMember("badgeTitle", &DiagnosticCapability::badgeTitle),
    jsonMember("badgeDetail", &DiagnosticCapability::badgeDetail),
    jsonMember("lastCheckedAt", &DiagnosticCapability::lastCheckedAt, json_members::ISO8601Date{}),
    jsonMember("busCount", &DiagnosticCapability::busCount),
    jsonMember("displayFailureReason", &DiagnosticCapability::displayFailureReason),
    jsonMember("controls", &DiagnosticCapability::controls));
// The check time is tagged as an ISO 8601 date like the control dates above, so dates look alike
// at both levels. The failure reason here has a key of its own, displayFailureReason, distinct
// from the failureReason of a single control.
ULVO_JSON_CODED_BY_MEMBERS(DiagnosticCapability, diagnosticCapabilityMembers)

constexpr auto diagnosticDDCValueMembers = jsonMembers(
    jsonMember("label", &DiagnosticDDCValue::label),
    jsonMember("technicalCode", &DiagnosticDDCValue::technicalCode),
    jsonMember("currentValue", &DiagnosticDDCValue::currentValue),
    jsonMember("maximumValue", &DiagnosticDDCValue::maximumValue));
// The keys label and technicalCode recur in the records for capability controls, unsupported
// controls and write statuses. Each table spells them out itself, so a renamed key has to be
// changed in all four to stay uniform.
ULVO_JSON_CODED_BY_MEMBERS(DiagnosticDDCValue, diagnosticDDCValueMembers)

constexpr auto diagnosticUnsupportedControlMembers = jsonMembers(
    jsonMember("label", &DiagnosticUnsupportedControl::label),
    jsonMember("technicalCode", &DiagnosticUnsupportedControl::technicalCode),
    jsonMember("failureReason", &DiagnosticUnsupportedControl::failureReason));
// This record has a reason but no current or maximum value, unlike the value record above.
ULVO_JSON_CODED_BY_MEMBERS(DiagnosticUnsupportedControl, diagnosticUnsupportedControlMembers)

constexpr auto diagnosticDDCSnapshotMembers = jsonMembers(
    jsonMember("busCount", &DiagnosticDDCSnapshot::busCount),
    jsonMember("lastError", &DiagnosticDDCSnapshot::lastError),
    jsonMember("values", &DiagnosticDDCSnapshot::values),
    jsonMember("unsupported", &DiagnosticDDCSnapshot::unsupported));
// busCount is also a key of the capability record; the two are separate fields, and nothing in the
// tables keeps them equal.
ULVO_JSON_CODED_BY_MEMBERS(DiagnosticDDCSnapshot, diagnosticDDCSnapshotMembers)

constexpr auto diagnosticWriteStatusMembers = jsonMembers(
    jsonMember("label", &DiagnosticWriteStatus::label),
    jsonMember("technicalCode", &DiagnosticWriteStatus::technicalCode),
    jsonMember("phase", &DiagnosticWriteStatus::phase),
    jsonMember("requestedRawValue", &DiagnosticWriteStatus::requestedRawValue),
    jsonMember("message", &DiagnosticWriteStatus::message));
// The requested value is coded under requestedRawValue, apart from the currentValue key of the
// other records, so a requested number is not mistaken for one a display holds.
ULVO_JSON_CODED_BY_MEMBERS(DiagnosticWriteStatus, diagnosticWriteStatusMembers)

constexpr auto diagnosticDDCStateMembers = jsonMembers(
    jsonMember("probeBusy", &DiagnosticDDCState::probeBusy),
    jsonMember("writeBusy", &DiagnosticDDCState::writeBusy),
    jsonMember("capability", &DiagnosticDDCState::capability),
    jsonMember("snapshot", &DiagnosticDDCState::snapshot),
    jsonMember("writeStatuses", &DiagnosticDDCState::writeStatuses),
    jsonMember("reliability", &DiagnosticDDCState::reliability));
// The outermost keys of the DDC state are set here.
ULVO_JSON_CODED_BY_MEMBERS(DiagnosticDDCState, diagnosticDDCStateMembers)
// clang-format on

} // namespace ulvo
