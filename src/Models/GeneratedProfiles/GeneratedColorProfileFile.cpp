/*
 * Builds the texts shown for a generated profile file from its record alone, without opening the
 * file. The detail label joins the size, the adjustment values parsed out of the name and the
 * time, leaving out the adjustment or the time when it is absent. The time formatter is the only
 * shared state and is kept behind a mutex.
 */
#include "Models/GeneratedProfiles/GeneratedColorProfileFile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "Foundation/FixedPointText.h"
#include "Models/GeneratedProfiles/GeneratedColorProfileNaming.h"

namespace ulvo {
namespace {

constexpr const char* labelSeparator = " · ";

// One formatter for the whole run, made on first use with the time zone of that moment. A
// formatter keeps a calendar that formatting changes, so its use is serialised.
std::string timestampText(Date date) {
    static std::mutex mutex;
    static std::unique_ptr<icu::SimpleDateFormat> formatter;
    std::lock_guard lock(mutex);
    if (!formatter) {
        UErrorCode status = U_ZERO_ERROR;
        auto made = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString("yyyy-MM-dd HH:mm"),
                                                            icu::Locale("en_US_POSIX"), status);
        // Nothing is stored on failure, so the next call tries again to make the formatter.
        if (U_FAILURE(status)) {
            return {};
        }
        // The formatter takes ownership of the time zone object, so it must not be deleted here.
        made->adoptTimeZone(icu::TimeZone::createDefault());
        formatter = std::move(made);
    }
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
    icu::UnicodeString text;
    formatter->format(static_cast<UDate>(milliseconds), text);
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

} // namespace

std::string GeneratedColorProfileFile::sizeLabel(std::int64_t byteCount) {
    const std::int64_t bytes = std::max<std::int64_t>(byteCount, 0);
    if (byteCount <= 1023) {
        return std::to_string(bytes) + " B";
    }
    // 1536 bytes are 1.5 kilobytes and read as 2 KB; 1572864 bytes are 1536 kilobytes, pass the
    // limit and read as 1.5 MB.
    const double kilobytes = static_cast<double>(bytes) / 1024;
    if (kilobytes < 1024) {
        return fixedPointText(std::round(kilobytes), 0) + " KB";
    }
    return fixedPointText(kilobytes / 1024, 1) + " MB";
}

// The values were rounded when the name was made, so the label shows whole numbers and not the
// exact adjustment.
std::optional<std::string> GeneratedColorProfileFile::adjustmentLabel() const {
    const auto values = GeneratedColorProfileNaming::adjustmentValues(fileName);
    if (!values) {
        return std::nullopt;
    }
    return "S " + std::to_string(values->saturation) + "% · V " + std::to_string(values->vibrance) + "% · H " +
           std::to_string(values->hue) + "° · G " + std::to_string(values->grayscale) + "%";
}

std::string GeneratedColorProfileFile::detailLabel() const {
    std::string label = sizeLabel(byteCount);
    if (auto adjustment = adjustmentLabel()) {
        label += labelSeparator + *adjustment;
    }
    if (modifiedAt) {
        label += labelSeparator + timestampText(*modifiedAt);
    }
    return label;
}

} // namespace ulvo
