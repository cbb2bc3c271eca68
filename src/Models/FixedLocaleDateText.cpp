/*
 * Formats a date through an ICU formatter built for this one call and returns the text as UTF-8.
 */
#include "Models/FixedLocaleDateText.h"

#include <chrono>
#include <cstdint>

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace ulvo {

std::optional<std::string> fixedLocaleDateText(Date date, std::string_view pattern,
                                               std::string_view timeZoneIdentifier) {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(
        icu::UnicodeString(pattern.data(), static_cast<std::int32_t>(pattern.size()), US_INV),
        icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) return std::nullopt;
    if (!timeZoneIdentifier.empty()) {
        // The formatter takes ownership of the new zone, so nothing is deleted here.
        formatter.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(
            icu::StringPiece(timeZoneIdentifier.data(), static_cast<std::int32_t>(timeZoneIdentifier.size())))));
    }
    // UDate counts milliseconds. floor rounds towards the past on both sides of the epoch, so -0.5
    // ms becomes -1, where a plain cast would give 0.
    const auto milliseconds = std::chrono::floor<std::chrono::milliseconds>(date.time_since_epoch());
    icu::UnicodeString text;
    formatter.format(static_cast<UDate>(milliseconds.count()), text);
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

} // namespace ulvo
