#include "Models/Support/QuillaneSupportStatus.h"

namespace ulvo {

std::string rawValue(QuillaneSupportStatus status) {
    switch (status) {
    case QuillaneSupportStatus::available:
        return "available";
    case QuillaneSupportStatus::needsCheck:
        return "needsCheck";
    case QuillaneSupportStatus::checking:
        return "checking";
    case QuillaneSupportStatus::limited:
        return "limited";
    case QuillaneSupportStatus::unavailable:
        return "unavailable";
    case QuillaneSupportStatus::explicitAdvanced:
        return "explicitAdvanced";
    case QuillaneSupportStatus::informational:
        return "informational";
    }
    return "informational";
}

template <>
std::optional<QuillaneSupportStatus> fromRawValue<QuillaneSupportStatus>(std::string_view rawValue) {
    for (const auto status : quillaneSupportStatusAllCases) {
        if (ulvo::rawValue(status) == rawValue) {
            return status;
        }
    }
    return std::nullopt;
}

} // namespace ulvo
