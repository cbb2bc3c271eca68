#pragma once

#include "Foundation/Date.h"

#include <optional>
#include <string>
#include <string_view>

namespace ulvo {

// 2001-01-01T00:00:00Z, the origin of the dates stored as numbers in the
// preferences record.
inline constexpr Date referenceDate{std::chrono::seconds(978307200)};

// Internet date-time in UTC with whole seconds, e.g. "2026-12-12T05:00:00Z".
// Fractions of a second are dropped (rounded towards the past), as the
// documents never carried them.
std::string formatISO8601(Date date);

// Reads "YYYY-MM-DDTHH:MM:SS" followed by "Z" or a numeric offset "+HH:MM" /
// "-HH:MM" (converted to UTC). Everything else yields nothing: fractional
// seconds, a lower-case "t" or "z", a space instead of "T", missing fields,
// impossible calendar values (month 13, 30 February, hour 24, second 60) and
// dates outside the range a Date can hold.
std::optional<Date> parseISO8601(std::string_view text);

// Seconds from referenceDate to `date` (negative before 2001).
double secondsSinceReferenceDate(Date date);

// The date `seconds` after referenceDate, to the nearest nanosecond. Nothing
// for NaN, infinities and values outside the range a Date can hold.
std::optional<Date> dateFromSecondsSinceReferenceDate(double seconds);

} // namespace ulvo
