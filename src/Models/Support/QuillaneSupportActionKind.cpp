#include "Models/Support/QuillaneSupportActionKind.h"

namespace ulvo {

std::string rawValue(QuillaneSupportActionKind kind) {
    switch (kind) {
    case QuillaneSupportActionKind::probeDDC:
        return "probeDDC";
    case QuillaneSupportActionKind::openHardwareSection:
        return "openHardwareSection";
    case QuillaneSupportActionKind::openSettingsDiagnostics:
        return "openSettingsDiagnostics";
    case QuillaneSupportActionKind::readOnlyChecklist:
        return "readOnlyChecklist";
    }
    return "readOnlyChecklist";
}

template <>
std::optional<QuillaneSupportActionKind> fromRawValue<QuillaneSupportActionKind>(std::string_view rawValue) {
    for (const auto kind : quillaneSupportActionKindAllCases) {
        if (ulvo::rawValue(kind) == rawValue) {
            return kind;
        }
    }
    return std::nullopt;
}

} // namespace ulvo
