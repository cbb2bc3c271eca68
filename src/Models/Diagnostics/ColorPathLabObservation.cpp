#include "Models/Diagnostics/ColorPathLabObservation.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto quillaneColorPathLabVisualStatusRawValues = rawValueTable<ColorPathLabObservation::VisualStatus>({
    {ColorPathLabObservation::VisualStatus::awaitingConfirmation, "awaitingConfirmation"},
    {ColorPathLabObservation::VisualStatus::visible, "visible"},
    {ColorPathLabObservation::VisualStatus::ignored, "ignored"},
});
static_assert(quillaneColorPathLabVisualStatusRawValues.listsExactly(quillaneColorPathLabVisualStatusAllCases));

std::string rawValue(ColorPathLabObservation::VisualStatus status) {
    return std::string(quillaneColorPathLabVisualStatusRawValues.rawValue(status));
}

template <>
std::optional<ColorPathLabObservation::VisualStatus> fromRawValue<ColorPathLabObservation::VisualStatus>(
    std::string_view rawValue) {
    return quillaneColorPathLabVisualStatusRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
