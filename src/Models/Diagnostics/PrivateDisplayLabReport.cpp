/*
 * Maps the framework probe status to its text and back through one compile-time table, so both
 * directions share the same spellings.
 */
#include "Models/Diagnostics/PrivateDisplayLabReport.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto privateDisplayLabFrameworkProbeStatusRawValues =
    rawValueTable<PrivateDisplayLabReport::FrameworkProbe::Status>(
        {
            {PrivateDisplayLabReport::FrameworkProbe::Status::available, "available"},
            {PrivateDisplayLabReport::FrameworkProbe::Status::unavailable, "unavailable"},
        },
        PrivateDisplayLabReport::FrameworkProbe::Status::unavailable);
// Stops the build when two statuses carry the same text, because that text could then no longer be
// read back as one definite status.
static_assert(privateDisplayLabFrameworkProbeStatusRawValues.hasDistinctRawValues());

std::string rawValue(PrivateDisplayLabReport::FrameworkProbe::Status status) {
    return std::string(privateDisplayLabFrameworkProbeStatusRawValues.rawValue(status));
}

template <>
std::optional<PrivateDisplayLabReport::FrameworkProbe::Status> fromRawValue<
    PrivateDisplayLabReport::FrameworkProbe::Status>(std::string_view rawValue) {
    return privateDisplayLabFrameworkProbeStatusRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
