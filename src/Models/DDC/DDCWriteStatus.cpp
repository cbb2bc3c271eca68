/*
 * Converts the phase of a write status to and from its raw text through one compile-time table, so
 * both directions share the same spelling.
 */
#include "Models/DDC/DDCWriteStatus.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto ddcWriteStatusPhaseRawValues = rawValueTable<DDCWriteStatusPhase>({
    {DDCWriteStatusPhase::pending, "pending"},
    {DDCWriteStatusPhase::succeeded, "succeeded"},
    {DDCWriteStatusPhase::failed, "failed"},
});
// Keeps the table and the header's list of phases in step: a phase present in just one of them
// fails the build.
static_assert(ddcWriteStatusPhaseRawValues.listsExactly(ddcWriteStatusPhaseAllCases));

std::string rawValue(DDCWriteStatusPhase phase) {
    return std::string(ddcWriteStatusPhaseRawValues.rawValue(phase));
}

template <>
std::optional<DDCWriteStatusPhase> fromRawValue<DDCWriteStatusPhase>(std::string_view rawValue) {
    return ddcWriteStatusPhaseRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
