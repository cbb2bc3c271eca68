/*
 * Turns a schedule into one line of text, with daily times written the way the chosen language's
 * locale writes them. ICU supplies an hour-and-minute pattern per language, which is looked up
 * once and shared by the time text and the pattern text, so both show the same clock. If ICU fails
 * along the way, the time text falls back to plain 24-hour digits.
 */
#include "Models/Schedules/ProfileScheduleSummaryFormatter.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace ulvo::ProfileScheduleSummaryFormatter {
namespace {

const char* localeName(Language language) {
    return language == Language::english ? "en_US" : "ko_KR";
}

// The locale's pattern for the skeleton "j:mm"; empty when it cannot be made. Looked up once per
// language, as the generator is costly to build.
icu::UnicodeString hourMinutePattern(Language language) {
    const auto lookUp = [](Language forLanguage) {
        UErrorCode status = U_ZERO_ERROR;
        const std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(icu::Locale(localeName(forLanguage)), status));
        if (U_FAILURE(status) || !generator) {
            return icu::UnicodeString();
        }
        auto pattern = generator->getBestPattern(icu::UnicodeString(u"j:mm"), status);
        return U_FAILURE(status) ? icu::UnicodeString() : pattern;
    };
    // Both languages are looked up on the first call, whichever was asked for. A failed lookup is
    // kept too, as an empty pattern, and is not tried again while the process runs.
    static const icu::UnicodeString english = lookUp(Language::english);
    static const icu::UnicodeString korean = lookUp(Language::korean);
    return language == Language::english ? english : korean;
}

std::string replacingNoBreakSpaces(std::string text) {
    for (const std::string noBreak : {"\u202F", "\u00A0"}) {
        // The replacement is a single byte, so searching on from found + 1 continues right after
        // it.
        for (auto found = text.find(noBreak); found != std::string::npos; found = text.find(noBreak, found + 1)) {
            text.replace(found, noBreak.size(), " ");
        }
    }
    return text;
}

std::optional<std::string> formattedTime(int hour, int minute, Language language) {
    const auto pattern = hourMinutePattern(language);
    if (pattern.isEmpty()) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    // The calendar takes ownership of the cloned time zone. GMT has no daylight saving, so each
    // hour and minute exists exactly once.
    icu::GregorianCalendar calendar(icu::TimeZone::getGMT()->clone(), status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    // A new calendar holds the current moment; clearing it also drops the milliseconds, which the
    // call below does not set.
    calendar.clear();
    // The date is arbitrary, since the pattern shows only the time.
    calendar.set(2000, UCAL_JANUARY, 1, hour, minute, 0);
    const UDate date = calendar.getTime(status);
    icu::SimpleDateFormat formatter(pattern, icu::Locale(localeName(language)), status);
    // One check covers both calls above: ICU functions do nothing when handed a status that
    // already failed.
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    // Without this the formatter would use the system's default time zone and show a shifted hour.
    formatter.setCalendar(calendar);
    icu::UnicodeString formatted;
    formatter.format(date, formatted);
    std::string text;
    formatted.toUTF8String(text);
    return replacingNoBreakSpaces(std::move(text));
}

} // namespace

std::string timeText(std::int64_t hour, std::int64_t minute, Language language) {
    // Clamped before formatting, because the calendar would otherwise roll 24:00 over to 0:00 of
    // the next day.
    const int clampedHour = static_cast<int>(std::clamp<std::int64_t>(hour, 0, 23));
    const int clampedMinute = static_cast<int>(std::clamp<std::int64_t>(minute, 0, 59));
    if (auto text = formattedTime(clampedHour, clampedMinute, language)) {
        return *text;
    }
    char fallback[8];
    std::snprintf(fallback, sizeof fallback, "%02d:%02d", clampedHour, clampedMinute);
    return fallback;
}

std::string timePattern(Language language) {
    const auto pattern = hourMinutePattern(language);
    if (pattern.isEmpty()) {
        return "HH:mm";
    }
    std::string text;
    pattern.toUTF8String(text);
    return replacingNoBreakSpaces(std::move(text));
}

std::string timeLocaleName(Language language) {
    return localeName(language);
}

std::string summary(const ProfileSchedule& schedule, const std::string& sceneName, Language language,
                    const std::optional<std::string>& connectedDisplayName) {
    // The separator is a middle dot with a space on each side.
    std::string text = sceneName + " \u00B7 ";
    if (const auto* daily = std::get_if<ProfileSchedule::Daily>(&schedule.trigger)) {
        return text + timeText(daily->hour, daily->minute, language);
    }
    if (std::holds_alternative<ProfileSchedule::DisplayConnected>(schedule.trigger)) {
        return text + localizedString(language, "화면 연결") + " \u00B7 " +
               (connectedDisplayName ? *connectedDisplayName : localizedString(language, "저장된 화면"));
    }
    return text + localizedString(language, "잠자기 복귀");
}

} // namespace ulvo::ProfileScheduleSummaryFormatter
