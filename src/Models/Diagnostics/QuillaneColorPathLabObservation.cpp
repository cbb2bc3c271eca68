/*
 * Converts the visual status to its text and back. Both directions read one constexpr table, so a
 * spelling changed there changes for writing and reading alike.
 */
#include "Models/Diagnostics/QuillaneColorPathLabObservation.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto quillaneColorPathLabVisualStatusRawValues =
    rawValueTable<QuillaneColorPathLabObservation::VisualStatus>({
        {QuillaneColorPathLabObservation::VisualStatus::awaitingConfirmation, "awaitingConfirmation"},
        {QuillaneColorPathLabObservation::VisualStatus::visible, "visible"},
        {QuillaneColorPathLabObservation::VisualStatus::ignored, "ignored"},
    });
// Ties the table to the list of all cases at compile time: a case added to that list without a row
// here stops the build.
static_assert(quillaneColorPathLabVisualStatusRawValues.listsExactly(quillaneColorPathLabVisualStatusAllCases));

std::string rawValue(QuillaneColorPathLabObservation::VisualStatus status) {
    return std::string(quillaneColorPathLabVisualStatusRawValues.rawValue(status));
}

template <>
std::optional<QuillaneColorPathLabObservation::VisualStatus> fromRawValue<
    QuillaneColorPathLabObservation::VisualStatus>(std::string_view rawValue) {
    return quillaneColorPathLabVisualStatusRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
