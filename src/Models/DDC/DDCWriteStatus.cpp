#include "Models/DDC/DDCWriteStatus.h"

namespace ulvo {

std::string rawValue(DDCWriteStatusPhase phase) {
    switch (phase) {
    case DDCWriteStatusPhase::pending:
        return "pending";
    case DDCWriteStatusPhase::succeeded:
        return "succeeded";
    case DDCWriteStatusPhase::failed:
        return "failed";
    }
    return "pending";
}

template <>
std::optional<DDCWriteStatusPhase> fromRawValue<DDCWriteStatusPhase>(std::string_view rawValue) {
    for (const auto phase : ddcWriteStatusPhaseAllCases) {
        if (ulvo::rawValue(phase) == rawValue) {
            return phase;
        }
    }
    return std::nullopt;
}

} // namespace ulvo
