#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Models/RawValue.h"

namespace ulvo {

// Why a brightness or volume key acts on the display it acts on.
enum class CursorDisplayTargetReason {
    // The display under the mouse pointer.
    cursor,
    // No display under the pointer (or no pointer location): the display selected in the interface.
    selectedFallback,
    // Neither: the main display.
    mainFallback,
    // None of these: the first display of the list.
    firstVisibleFallback,
    // The key acts on every visible display (the brightness hot-key scope says so).
    allVisible,
    // There is no display.
    none,
};

inline constexpr std::array<CursorDisplayTargetReason, 6> cursorDisplayTargetReasonAllCases{
    CursorDisplayTargetReason::cursor,       CursorDisplayTargetReason::selectedFallback,
    CursorDisplayTargetReason::mainFallback, CursorDisplayTargetReason::firstVisibleFallback,
    CursorDisplayTargetReason::allVisible,   CursorDisplayTargetReason::none,
};

std::string rawValue(CursorDisplayTargetReason reason);
template <>
std::optional<CursorDisplayTargetReason> fromRawValue<CursorDisplayTargetReason>(std::string_view rawValue);

} // namespace ulvo
