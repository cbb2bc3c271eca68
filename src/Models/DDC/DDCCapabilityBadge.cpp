/*
 * Gives badge kinds and tones their text names and finds the case for a name. Each enumeration has
 * one constexpr table that serves both directions, so the two cannot drift apart.
 */
#include "Models/DDC/DDCCapabilityBadge.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto ddcCapabilityBadgeKindRawValues = rawValueTable<DDCCapabilityBadgeKind>({
    {DDCCapabilityBadgeKind::unchecked, "unchecked"},
    {DDCCapabilityBadgeKind::checking, "checking"},
    {DDCCapabilityBadgeKind::confirmed, "confirmed"},
    {DDCCapabilityBadgeKind::unstable, "unstable"},
    {DDCCapabilityBadgeKind::unsupported, "unsupported"},
    {DDCCapabilityBadgeKind::recheckNeeded, "recheckNeeded"},
});
// A kind added to the list of all cases needs a row above, or the build stops here.
static_assert(ddcCapabilityBadgeKindRawValues.listsExactly(ddcCapabilityBadgeKindAllCases));

std::string rawValue(DDCCapabilityBadgeKind kind) {
    // The table's text is copied into a string the caller owns.
    return std::string(ddcCapabilityBadgeKindRawValues.rawValue(kind));
}

template <>
std::optional<DDCCapabilityBadgeKind> fromRawValue<DDCCapabilityBadgeKind>(std::string_view rawValue) {
    return ddcCapabilityBadgeKindRawValues.fromRawValue(rawValue);
}

constexpr auto ddcCapabilityBadgeToneRawValues = rawValueTable<DDCCapabilityBadgeTone>({
    {DDCCapabilityBadgeTone::secondary, "secondary"},
    {DDCCapabilityBadgeTone::green, "green"},
    {DDCCapabilityBadgeTone::orange, "orange"},
    {DDCCapabilityBadgeTone::red, "red"},
});
// The same guard for the tones: table and list have to name the same cases.
static_assert(ddcCapabilityBadgeToneRawValues.listsExactly(ddcCapabilityBadgeToneAllCases));

std::string rawValue(DDCCapabilityBadgeTone tone) {
    return std::string(ddcCapabilityBadgeToneRawValues.rawValue(tone));
}

template <>
std::optional<DDCCapabilityBadgeTone> fromRawValue<DDCCapabilityBadgeTone>(std::string_view rawValue) {
    return ddcCapabilityBadgeToneRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
