/*
 * Gives each probe status two texts: a fixed name that can be turned back into the status, and a
 * label for the reader in the chosen language. The names live in one table used in both
 * directions, while the labels come from a separate switch, so rewording a label leaves the names
 * alone.
 */
#include "Models/DDC/DDCReliabilityProbeStatus.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto ddcReliabilityProbeStatusRawValues = rawValueTable<DDCReliabilityProbeStatus>(
    {
        {DDCReliabilityProbeStatus::notRun, "notRun"},
        {DDCReliabilityProbeStatus::pending, "pending"},
        {DDCReliabilityProbeStatus::succeeded, "succeeded"},
        {DDCReliabilityProbeStatus::failed, "failed"},
        {DDCReliabilityProbeStatus::timedOut, "timedOut"},
        {DDCReliabilityProbeStatus::superseded, "superseded"},
        {DDCReliabilityProbeStatus::unknown, "unknown"},
    },
    DDCReliabilityProbeStatus::unknown);
// Stops the build when the table and the list of all cases disagree, for example after a status
// was added to the list alone.
static_assert(ddcReliabilityProbeStatusRawValues.listsExactly(ddcReliabilityProbeStatusAllCases));

std::string rawValue(DDCReliabilityProbeStatus status) {
    return std::string(ddcReliabilityProbeStatusRawValues.rawValue(status));
}

template <>
std::optional<DDCReliabilityProbeStatus> fromRawValue<DDCReliabilityProbeStatus>(std::string_view rawValue) {
    return ddcReliabilityProbeStatusRawValues.fromRawValue(rawValue);
}

std::string displayLabel(DDCReliabilityProbeStatus status, Language language) {
    switch (status) {
    case DDCReliabilityProbeStatus::notRun:
        return std::string(choosing(language, "아직 확인 기록 없음", "Not checked yet"));
    case DDCReliabilityProbeStatus::pending: return std::string(choosing(language, "확인 중", "Checking"));
    case DDCReliabilityProbeStatus::succeeded:
        return std::string(choosing(language, "응답 확인됨", "Response confirmed"));
    // DDCReliabilitySummary::completeProbe sets this only when no value was read, which is why the
    // label speaks of no responding controls.
    case DDCReliabilityProbeStatus::failed:
        return std::string(choosing(language, "응답 항목 없음", "No responding controls"));
    case DDCReliabilityProbeStatus::timedOut: return std::string(choosing(language, "시간 초과", "Timed out"));
    case DDCReliabilityProbeStatus::superseded:
        return std::string(choosing(language, "새 확인으로 대체됨", "Replaced by a newer check"));
    // Also the outcome of a finished probe that brought no value, no refused code and no error.
    case DDCReliabilityProbeStatus::unknown:
        return std::string(choosing(language, "확인 상태 알 수 없음", "Unknown check status"));
    }
    return "";
}

} // namespace ulvo
