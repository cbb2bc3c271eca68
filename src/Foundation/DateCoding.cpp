/*
 * Converts a Date to and from ISO-8601 text and to and from seconds counted from 2001. Both
 * decoders end in dateFromUnixSeconds, which refuses what a Date cannot hold, and they return
 * nullopt for bad input. The text has whole seconds in UTC, so a round trip through it drops the
 * fraction; the number keeps the fraction as far as a double can.
 */
#include "Foundation/DateCoding.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace ulvo {

namespace {

using namespace std::chrono;

// The start of 2001 in Unix time: 31 years with 8 leap days are 11323 days, and 11323 * 86400 =
// 978307200.
constexpr std::int64_t referenceUnixSeconds = 978307200;

// The whole seconds (since 1970) that a Date can hold, with one second to
// spare at each end so that adding a fraction never overflows.
constexpr std::int64_t latestUnixSeconds = duration_cast<seconds>(Date::duration::max()).count() - 1;
constexpr std::int64_t earliestUnixSeconds = duration_cast<seconds>(Date::duration::min()).count() + 1;

std::optional<Date> dateFromUnixSeconds(std::int64_t unixSeconds, std::int64_t nanoseconds) {
    // Must come before the conversion, which would overflow for seconds outside this range.
    if (unixSeconds < earliestUnixSeconds || unixSeconds > latestUnixSeconds) {
        return std::nullopt;
    }
    return Date(duration_cast<Date::duration>(seconds(unixSeconds)) +
                duration_cast<Date::duration>(std::chrono::nanoseconds(nanoseconds)));
}

// Reads exactly `count` ASCII digits at `position`.
bool readDigits(std::string_view text, std::size_t position, std::size_t count, int& value) {
    value = 0;
    // Does not check the length of the text; the caller has to do that first.
    for (std::size_t index = position; index < position + count; ++index) {
        const char character = text[index];
        if (character < '0' || character > '9') {
            return false;
        }
        value = value * 10 + (character - '0');
    }
    return true;
}

} // namespace

std::string formatISO8601(Date date) {
    // Rounds towards the past, also before 1970: half a second before the epoch gives
    // 1969-12-31T23:59:59Z, where truncation would give 1970-01-01T00:00:00Z.
    const auto wholeSeconds = floor<seconds>(date);
    const auto day = floor<days>(wholeSeconds);
    const year_month_day calendarDate{day};
    const hh_mm_ss timeOfDay{wholeSeconds - day};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(calendarDate.year()),
                  static_cast<unsigned>(calendarDate.month()), static_cast<unsigned>(calendarDate.day()),
                  static_cast<int>(timeOfDay.hours().count()), static_cast<int>(timeOfDay.minutes().count()),
                  static_cast<int>(timeOfDay.seconds().count()));
    return buffer;
}

std::optional<Date> parseISO8601(std::string_view text) {
    // 2026-12-12T05:00:00Z or 2026-12-12T05:00:00+09:00
    if (text.size() != 20 && text.size() != 25) {
        return std::nullopt;
    }
    int yearValue = 0, monthValue = 0, dayValue = 0, hour = 0, minute = 0, second = 0;
    // The length check above makes these fixed positions valid.
    if (!readDigits(text, 0, 4, yearValue) || text[4] != '-' || !readDigits(text, 5, 2, monthValue) || text[7] != '-' ||
        !readDigits(text, 8, 2, dayValue) || text[10] != 'T' || !readDigits(text, 11, 2, hour) || text[13] != ':' ||
        !readDigits(text, 14, 2, minute) || text[16] != ':' || !readDigits(text, 17, 2, second)) {
        return std::nullopt;
    }
    int offsetSeconds = 0;
    if (text.size() == 20) {
        if (text[19] != 'Z') {
            return std::nullopt;
        }
    } else {
        int offsetHours = 0, offsetMinutes = 0;
        const char sign = text[19];
        if ((sign != '+' && sign != '-') || !readDigits(text, 20, 2, offsetHours) || text[22] != ':' ||
            !readDigits(text, 23, 2, offsetMinutes) || offsetHours > 23 || offsetMinutes > 59) {
            return std::nullopt;
        }
        offsetSeconds = (offsetHours * 3600 + offsetMinutes * 60) * (sign == '-' ? -1 : 1);
    }
    // Hour 24 and a leap second written as 60 are refused.
    if (hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    const year_month_day calendarDate{year(yearValue), month(static_cast<unsigned>(monthValue)),
                                      day(static_cast<unsigned>(dayValue))};
    // Refuses days such as February 30, which the conversion to sys_days would carry over into
    // March.
    if (!calendarDate.ok()) {
        return std::nullopt;
    }
    // The offset is subtracted because local time is UTC plus the offset:
    // 2026-12-12T05:00:00+09:00 becomes 2026-12-11T20:00:00Z. The 64-bit factor keeps the day
    // product from overflowing.
    const std::int64_t unixSeconds = sys_days(calendarDate).time_since_epoch().count() * std::int64_t{86400} +
                                     hour * 3600 + minute * 60 + second - offsetSeconds;
    return dateFromUnixSeconds(unixSeconds, 0);
}

double secondsSinceReferenceDate(Date date) {
    // Whole seconds and the fraction apart, so that neither the subtraction
    // of the reference nor the conversion loses more than the double must.
    const auto sinceEpoch = date.time_since_epoch();
    // Rounding down keeps the fraction between 0 and 1 for dates before 1970 as well.
    const auto wholeSeconds = floor<seconds>(sinceEpoch);
    const auto fraction = duration<double>(sinceEpoch - wholeSeconds).count();
    return static_cast<double>(wholeSeconds.count() - referenceUnixSeconds) + fraction;
}

std::optional<Date> dateFromSecondsSinceReferenceDate(double seconds) {
    // NaN and the infinities have no whole second to convert.
    if (!std::isfinite(seconds)) {
        return std::nullopt;
    }
    const double whole = std::floor(seconds);
    // Far outside what a Date holds; also keeps the conversion below defined.
    if (std::fabs(whole) > 1e15) {
        return std::nullopt;
    }
    std::int64_t unixSeconds = static_cast<std::int64_t>(whole) + referenceUnixSeconds;
    // The fraction is never negative, because `whole` was rounded down: -0.25 splits into -1 and
    // 0.75, which gives 750000000 ns.
    std::int64_t nanoseconds = std::llround((seconds - whole) * 1e9);
    // Rounding can fill up the second: a fraction of 0.9999999999 gives 1000000000 ns, which is
    // carried over as one more second and 0 ns.
    if (nanoseconds >= 1'000'000'000) {
        unixSeconds += 1;
        nanoseconds -= 1'000'000'000;
    }
    return dateFromUnixSeconds(unixSeconds, nanoseconds);
}

} // namespace ulvo
