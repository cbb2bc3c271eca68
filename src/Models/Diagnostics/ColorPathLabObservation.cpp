/*
 * Converts the lab's visual status to and from its text through a single table, so both directions
 * share the same spellings.
 */
#include "Models/Diagnostics/ColorPathLabObservation.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto colorPathLabVisualStatusRawValues = rawValueTable<ColorPathLabObservation::VisualStatus>({
    {ColorPathLabObservation::VisualStatus::awaitingConfirmation, "awaitingConfirmation"},
    {ColorPathLabObservation::VisualStatus::visible, "visible"},
    {ColorPathLabObservation::VisualStatus::ignored, "ignored"},
});
// Checks the table against the list of all cases at compile time, so a status added to just one of
// them stops the build.
static_assert(colorPathLabVisualStatusRawValues.listsExactly(colorPathLabVisualStatusAllCases));

std::string rawValue(ColorPathLabObservation::VisualStatus status) {
    return std::string(colorPathLabVisualStatusRawValues.rawValue(status));
}

template <>
std::optional<ColorPathLabObservation::VisualStatus> fromRawValue<ColorPathLabObservation::VisualStatus>(
    std::string_view rawValue) {
    return colorPathLabVisualStatusRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
