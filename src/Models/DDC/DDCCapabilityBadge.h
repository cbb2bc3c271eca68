#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Models/RawValue.h"

namespace ulvo {

// What a monitor's own controls are known to do, as one badge shows it.
enum class DDCCapabilityBadgeKind {
    unchecked,
    checking,
    confirmed,
    unstable,
    unsupported,
    recheckNeeded,
};

inline constexpr std::array<DDCCapabilityBadgeKind, 6> ddcCapabilityBadgeKindAllCases{
    DDCCapabilityBadgeKind::unchecked, DDCCapabilityBadgeKind::checking,    DDCCapabilityBadgeKind::confirmed,
    DDCCapabilityBadgeKind::unstable,  DDCCapabilityBadgeKind::unsupported, DDCCapabilityBadgeKind::recheckNeeded,
};

std::string rawValue(DDCCapabilityBadgeKind kind);
template <>
std::optional<DDCCapabilityBadgeKind> fromRawValue<DDCCapabilityBadgeKind>(std::string_view rawValue);

// The colour family a badge is drawn in.
enum class DDCCapabilityBadgeTone {
    secondary,
    green,
    orange,
    red,
};

inline constexpr std::array<DDCCapabilityBadgeTone, 4> ddcCapabilityBadgeToneAllCases{
    DDCCapabilityBadgeTone::secondary,
    DDCCapabilityBadgeTone::green,
    DDCCapabilityBadgeTone::orange,
    DDCCapabilityBadgeTone::red,
};

std::string rawValue(DDCCapabilityBadgeTone tone);
template <>
std::optional<DDCCapabilityBadgeTone> fromRawValue<DDCCapabilityBadgeTone>(std::string_view rawValue);

// A short title with a status symbol and tone, and an optional one- or two-sentence detail.
struct DDCCapabilityBadge {
    DDCCapabilityBadgeKind kind = DDCCapabilityBadgeKind::unchecked;
    std::string title;
    std::optional<std::string> detail;
    // The name of the symbol image drawn beside the title, e.g. "checkmark.circle".
    std::string systemImage;
    DDCCapabilityBadgeTone tone = DDCCapabilityBadgeTone::secondary;

    bool operator==(const DDCCapabilityBadge&) const = default;
};

} // namespace ulvo
