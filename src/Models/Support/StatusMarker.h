#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Models/RawValue.h"

namespace ulvo {

// The small status shapes drawn beside support texts, so that a status never depends on colour
// alone.
enum class StatusMarker {
    confirmed,
    unchecked,
    unsupported,
    needsAttention,
    irreversible,
};

inline constexpr std::array<StatusMarker, 5> statusMarkerAllCases{
    StatusMarker::confirmed,      StatusMarker::unchecked,    StatusMarker::unsupported,
    StatusMarker::needsAttention, StatusMarker::irreversible,
};

// The case name.
std::string rawValue(StatusMarker marker);
template <>
std::optional<StatusMarker> fromRawValue<StatusMarker>(std::string_view rawValue);

} // namespace ulvo
