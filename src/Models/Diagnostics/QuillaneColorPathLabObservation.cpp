#include "Models/Diagnostics/QuillaneColorPathLabObservation.h"

namespace ulvo {

std::string rawValue(QuillaneColorPathLabObservation::VisualStatus status) {
    using VisualStatus = QuillaneColorPathLabObservation::VisualStatus;
    switch (status) {
    case VisualStatus::awaitingConfirmation:
        return "awaitingConfirmation";
    case VisualStatus::visible:
        return "visible";
    case VisualStatus::ignored:
        return "ignored";
    }
    return "awaitingConfirmation";
}

template <>
std::optional<QuillaneColorPathLabObservation::VisualStatus>
fromRawValue<QuillaneColorPathLabObservation::VisualStatus>(std::string_view rawValue) {
    for (const auto status : quillaneColorPathLabVisualStatusAllCases) {
        if (ulvo::rawValue(status) == rawValue) {
            return status;
        }
    }
    return std::nullopt;
}

} // namespace ulvo
