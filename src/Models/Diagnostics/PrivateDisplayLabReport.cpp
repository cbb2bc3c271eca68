#include "Models/Diagnostics/PrivateDisplayLabReport.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto quillanePrivateDisplayLabFrameworkProbeStatusRawValues =
    rawValueTable<PrivateDisplayLabReport::FrameworkProbe::Status>(
        {
            {PrivateDisplayLabReport::FrameworkProbe::Status::available, "available"},
            {PrivateDisplayLabReport::FrameworkProbe::Status::unavailable, "unavailable"},
        },
        PrivateDisplayLabReport::FrameworkProbe::Status::unavailable);
static_assert(quillanePrivateDisplayLabFrameworkProbeStatusRawValues.hasDistinctRawValues());

std::string rawValue(PrivateDisplayLabReport::FrameworkProbe::Status status) {
    return std::string(quillanePrivateDisplayLabFrameworkProbeStatusRawValues.rawValue(status));
}

template <>
std::optional<PrivateDisplayLabReport::FrameworkProbe::Status> fromRawValue<
    PrivateDisplayLabReport::FrameworkProbe::Status>(std::string_view rawValue) {
    return quillanePrivateDisplayLabFrameworkProbeStatusRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
