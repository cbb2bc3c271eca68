#include "Models/ColorOutput/CursorDisplayTargetReason.h"

namespace ulvo {

std::string rawValue(CursorDisplayTargetReason reason) {
    switch (reason) {
    case CursorDisplayTargetReason::cursor:
        return "cursor";
    case CursorDisplayTargetReason::selectedFallback:
        return "selectedFallback";
    case CursorDisplayTargetReason::mainFallback:
        return "mainFallback";
    case CursorDisplayTargetReason::firstVisibleFallback:
        return "firstVisibleFallback";
    case CursorDisplayTargetReason::allVisible:
        return "allVisible";
    case CursorDisplayTargetReason::none:
        return "none";
    }
    return "none";
}

template <>
std::optional<CursorDisplayTargetReason> fromRawValue<CursorDisplayTargetReason>(std::string_view rawValue) {
    for (const auto reason : cursorDisplayTargetReasonAllCases) {
        if (ulvo::rawValue(reason) == rawValue) {
            return reason;
        }
    }
    return std::nullopt;
}

} // namespace ulvo
