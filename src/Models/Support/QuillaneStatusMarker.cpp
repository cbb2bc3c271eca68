#include "Models/Support/QuillaneStatusMarker.h"

namespace ulvo {

std::string rawValue(QuillaneStatusMarker marker) {
    switch (marker) {
    case QuillaneStatusMarker::confirmed:
        return "confirmed";
    case QuillaneStatusMarker::unchecked:
        return "unchecked";
    case QuillaneStatusMarker::unsupported:
        return "unsupported";
    case QuillaneStatusMarker::needsAttention:
        return "needsAttention";
    case QuillaneStatusMarker::irreversible:
        return "irreversible";
    }
    return "unchecked";
}

template <>
std::optional<QuillaneStatusMarker> fromRawValue<QuillaneStatusMarker>(std::string_view rawValue) {
    for (const auto marker : quillaneStatusMarkerAllCases) {
        if (ulvo::rawValue(marker) == rawValue) {
            return marker;
        }
    }
    return std::nullopt;
}

} // namespace ulvo
