/*
 * Holds the texts of the framework probe status in one constexpr table, which rawValue reads from
 * status to text and fromRawValue from text to status.
 */
#include "Models/Diagnostics/QuillanePrivateDisplayLabReport.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto quillanePrivateDisplayLabFrameworkProbeStatusRawValues =
    rawValueTable<QuillanePrivateDisplayLabReport::FrameworkProbe::Status>(
        {
            {QuillanePrivateDisplayLabReport::FrameworkProbe::Status::available, "available"},
            {QuillanePrivateDisplayLabReport::FrameworkProbe::Status::unavailable, "unavailable"},
        },
        QuillanePrivateDisplayLabReport::FrameworkProbe::Status::unavailable);
// Two statuses with one text would make reading ambiguous, so the build stops if a row repeats a
// text. Check this when adding a status, which needs its own row above.
static_assert(quillanePrivateDisplayLabFrameworkProbeStatusRawValues.hasDistinctRawValues());

std::string rawValue(QuillanePrivateDisplayLabReport::FrameworkProbe::Status status) {
    return std::string(quillanePrivateDisplayLabFrameworkProbeStatusRawValues.rawValue(status));
}

template <>
std::optional<QuillanePrivateDisplayLabReport::FrameworkProbe::Status> fromRawValue<
    QuillanePrivateDisplayLabReport::FrameworkProbe::Status>(std::string_view rawValue) {
    return quillanePrivateDisplayLabFrameworkProbeStatusRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
