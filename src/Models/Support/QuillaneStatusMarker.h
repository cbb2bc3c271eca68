#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Models/RawValue.h"

namespace ulvo {

// The small status shapes drawn beside support texts, so that a status never depends on colour
// alone.
enum class QuillaneStatusMarker {
    confirmed,
    unchecked,
    unsupported,
    needsAttention,
    irreversible,
};

inline constexpr std::array<QuillaneStatusMarker, 5> quillaneStatusMarkerAllCases{
    QuillaneStatusMarker::confirmed,      QuillaneStatusMarker::unchecked,    QuillaneStatusMarker::unsupported,
    QuillaneStatusMarker::needsAttention, QuillaneStatusMarker::irreversible,
};

// The case name.
std::string rawValue(QuillaneStatusMarker marker);
template <>
std::optional<QuillaneStatusMarker> fromRawValue<QuillaneStatusMarker>(std::string_view rawValue);

} // namespace ulvo
