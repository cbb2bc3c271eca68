#include "Models/Diagnostics/QuillanePrivateDisplayLabReport.h"

namespace ulvo {

std::string rawValue(QuillanePrivateDisplayLabReport::FrameworkProbe::Status status) {
    switch (status) {
    case QuillanePrivateDisplayLabReport::FrameworkProbe::Status::available:
        return "available";
    case QuillanePrivateDisplayLabReport::FrameworkProbe::Status::unavailable:
        return "unavailable";
    }
    return "unavailable";
}

template <>
std::optional<QuillanePrivateDisplayLabReport::FrameworkProbe::Status>
fromRawValue<QuillanePrivateDisplayLabReport::FrameworkProbe::Status>(std::string_view rawValue) {
    using Status = QuillanePrivateDisplayLabReport::FrameworkProbe::Status;
    for (const auto status : {Status::available, Status::unavailable}) {
        if (ulvo::rawValue(status) == rawValue) {
            return status;
        }
    }
    return std::nullopt;
}

} // namespace ulvo
