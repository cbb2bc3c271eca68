#include "Models/RecoveryJournal/RecoveryJournalDateFormat.h"

#include <chrono>
#include <memory>

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace ulvo {
namespace {

// A formatter is made for every call: ICU formatters must not be shared between threads, and
// the journal list formats only a handful of dates.
std::string format(Date date, const char* pattern, std::string_view timeZoneIdentifier) {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(icu::UnicodeString(pattern, -1, US_INV), icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) {
        return {};
    }
    if (!timeZoneIdentifier.empty()) {
        formatter.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(
            icu::StringPiece(timeZoneIdentifier.data(), static_cast<int32_t>(timeZoneIdentifier.size())))));
    }
    const auto milliseconds = std::chrono::floor<std::chrono::milliseconds>(date.time_since_epoch());
    icu::UnicodeString text;
    formatter.format(static_cast<UDate>(milliseconds.count()), text);
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

} // namespace

std::string formatRecoveryJournalTime(Date date, std::string_view timeZoneIdentifier) {
    return format(date, "HH:mm", timeZoneIdentifier);
}

std::string formatRecoveryJournalFullTime(Date date, std::string_view timeZoneIdentifier) {
    return format(date, "yyyy-MM-dd HH:mm", timeZoneIdentifier);
}

} // namespace ulvo
