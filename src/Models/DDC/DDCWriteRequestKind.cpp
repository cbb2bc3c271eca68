#include "Models/DDC/DDCWriteRequestKind.h"

namespace ulvo {

std::string rawValue(DDCWriteRequestKind kind) {
    switch (kind) {
    case DDCWriteRequestKind::sliderFinalValue:
        return "sliderFinalValue";
    case DDCWriteRequestKind::discreteAction:
        return "discreteAction";
    case DDCWriteRequestKind::brightnessHotKey:
        return "brightnessHotKey";
    case DDCWriteRequestKind::brightnessSync:
        return "brightnessSync";
    case DDCWriteRequestKind::emergencyRecovery:
        return "emergencyRecovery";
    }
    return "sliderFinalValue";
}

template <>
std::optional<DDCWriteRequestKind> fromRawValue<DDCWriteRequestKind>(std::string_view rawValue) {
    for (const auto kind : ddcWriteRequestKindAllCases) {
        if (ulvo::rawValue(kind) == rawValue) {
            return kind;
        }
    }
    return std::nullopt;
}

} // namespace ulvo
