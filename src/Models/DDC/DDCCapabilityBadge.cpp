#include "Models/DDC/DDCCapabilityBadge.h"

namespace ulvo {

std::string rawValue(DDCCapabilityBadgeKind kind) {
    switch (kind) {
    case DDCCapabilityBadgeKind::unchecked:
        return "unchecked";
    case DDCCapabilityBadgeKind::checking:
        return "checking";
    case DDCCapabilityBadgeKind::confirmed:
        return "confirmed";
    case DDCCapabilityBadgeKind::unstable:
        return "unstable";
    case DDCCapabilityBadgeKind::unsupported:
        return "unsupported";
    case DDCCapabilityBadgeKind::recheckNeeded:
        return "recheckNeeded";
    }
    return "unchecked";
}

template <>
std::optional<DDCCapabilityBadgeKind> fromRawValue<DDCCapabilityBadgeKind>(std::string_view rawValue) {
    for (const auto kind : ddcCapabilityBadgeKindAllCases) {
        if (ulvo::rawValue(kind) == rawValue) {
            return kind;
        }
    }
    return std::nullopt;
}

std::string rawValue(DDCCapabilityBadgeTone tone) {
    switch (tone) {
    case DDCCapabilityBadgeTone::secondary:
        return "secondary";
    case DDCCapabilityBadgeTone::green:
        return "green";
    case DDCCapabilityBadgeTone::orange:
        return "orange";
    case DDCCapabilityBadgeTone::red:
        return "red";
    }
    return "secondary";
}

template <>
std::optional<DDCCapabilityBadgeTone> fromRawValue<DDCCapabilityBadgeTone>(std::string_view rawValue) {
    for (const auto tone : ddcCapabilityBadgeToneAllCases) {
        if (ulvo::rawValue(tone) == rawValue) {
            return tone;
        }
    }
    return std::nullopt;
}

} // namespace ulvo
