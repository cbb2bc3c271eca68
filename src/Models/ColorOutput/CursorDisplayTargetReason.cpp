/*
 * Maps each targeting reason to a fixed text and back through a single table, so both directions
 * agree.
 */
#include "Models/ColorOutput/CursorDisplayTargetReason.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

// CursorDisplayTargetResolver::resolve yields all of these except allVisible, which has to be set
// by other code.
constexpr auto cursorDisplayTargetReasonRawValues = rawValueTable<CursorDisplayTargetReason>(
    {
        {CursorDisplayTargetReason::cursor, "cursor"},
        {CursorDisplayTargetReason::selectedFallback, "selectedFallback"},
        {CursorDisplayTargetReason::mainFallback, "mainFallback"},
        {CursorDisplayTargetReason::firstVisibleFallback, "firstVisibleFallback"},
        {CursorDisplayTargetReason::allVisible, "allVisible"},
        {CursorDisplayTargetReason::none, "none"},
    },
    CursorDisplayTargetReason::none);
// A reason added to the case array but left out of the table stops the build here.
static_assert(cursorDisplayTargetReasonRawValues.listsExactly(cursorDisplayTargetReasonAllCases));

std::string rawValue(CursorDisplayTargetReason reason) {
    return std::string(cursorDisplayTargetReasonRawValues.rawValue(reason));
}

template <>
std::optional<CursorDisplayTargetReason> fromRawValue<CursorDisplayTargetReason>(std::string_view rawValue) {
    return cursorDisplayTargetReasonRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
