/*
 * Chooses the badge that tells what is known about a monitor's own controls and words it in Korean
 * or English. The base badge comes from the saved entry, by a fixed order of checks in which the
 * first match wins. Two further steps take a finished badge and the session's snapshot, and either
 * return it unchanged or replace it with a request to check again. Only the date patterns and
 * formatters are kept between calls.
 */
#include "Models/DDC/DDCCapabilityBadgeResolver.h"

#include <chrono>
#include <memory>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"
#include "Foundation/DateCoding.h"

namespace ulvo {

namespace {

// Abbreviated date and shortened time: year, abbreviated month, day, and the locale's own hour
// cycle with minutes.
constexpr const char* lastCheckSkeleton = "yMMMdjmm";

// The locale's pattern for the skeleton, looked up once per language (the generator is costly
// to build); empty when the lookup failed.
const icu::UnicodeString& lastCheckPattern(Language language) {
    const auto lookUp = [](const char* localeID) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale locale(localeID);
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(locale, status));
        if (U_FAILURE(status) || !generator) {
            return icu::UnicodeString();
        }
        auto pattern = generator->getBestPattern(icu::UnicodeString(lastCheckSkeleton), status);
        return U_FAILURE(status) ? icu::UnicodeString() : pattern;
    };
    // Both languages are looked up on the first call, whichever is asked for, and a failed lookup
    // stays empty for the life of the process.
    static const icu::UnicodeString english = lookUp("en_US");
    static const icu::UnicodeString korean = lookUp("ko_KR");
    return language == Language::english ? english : korean;
}

// The formatter of `language` for the current default time zone, kept per thread: a badge is
// resolved at every redraw of every surface that shows one, and building a formatter cost more
// than the rest of a brightness press. It is made again when the default time zone has changed.
const icu::SimpleDateFormat* lastCheckFormatter(Language language) {
    struct Kept {
        std::unique_ptr<icu::SimpleDateFormat> formatter;
        icu::UnicodeString zone;
    };
    // Slot 0 is Korean and slot 1 English. Each thread has its own pair, so formatting needs no
    // lock.
    thread_local Kept kept[2];
    const auto& pattern = lastCheckPattern(language);
    if (pattern.isEmpty()) return nullptr;
    const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString zoneID;
    if (zone) zone->getID(zoneID);
    Kept& entry = kept[language == Language::english ? 1 : 0];
    // A formatter takes the default zone when it is built and does not follow later changes, so
    // the zone's ID is compared at each call.
    if (!entry.formatter || entry.zone != zoneID) {
        UErrorCode status = U_ZERO_ERROR;
        auto formatter = std::make_unique<icu::SimpleDateFormat>(
            pattern, icu::Locale(language == Language::english ? "en_US" : "ko_KR"), status);
        // The slot is left as it was, so the next call tries again; this one falls back to ISO
        // text.
        if (U_FAILURE(status)) return nullptr;
        entry.formatter = std::move(formatter);
        entry.zone = zoneID;
    }
    // The thread's slot keeps ownership, and a later call for the same language may replace the
    // formatter, so callers must not keep the pointer.
    return entry.formatter.get();
}

std::string formattedLastCheckDate(Date date, Language language) {
    if (const auto* formatter = lastCheckFormatter(language)) {
        const auto milliseconds = std::chrono::duration<double, std::milli>(date.time_since_epoch()).count();
        icu::UnicodeString text;
        formatter->format(static_cast<UDate>(milliseconds), text);
        std::string utf8;
        text.toUTF8String(utf8);
        return utf8;
    }
    // Without the locale's data the date still reads unambiguously.
    return formatISO8601(date);
}

std::string text(Language language, std::string_view korean, std::string_view english) {
    return std::string(choosing(language, korean, english));
}

} // namespace

// The order of the checks matters: a running check hides old results, and evidence from another
// connection or from too long ago is turned into a request to check again before its records are
// looked at.
DDCCapabilityBadge DDCCapabilityBadgeResolver::badge(const DisplaySnapshot& display,
                                                     const std::optional<DDCCapabilityEntry>& entry, bool isBusy,
                                                     bool probedInCurrentSession, Date now, double staleInterval,
                                                     Language language) {
    if (isBusy) {
        return {DDCCapabilityBadgeKind::checking, text(language, "확인 중…", "Checking…"),
                text(language, "모니터/케이블에 따라 몇 초 걸릴 수 있습니다.",
                     "This can take a few seconds depending on the monitor and cable."),
                "progress.indicator", DDCCapabilityBadgeTone::secondary};
    }
    if (!entry) {
        return {DDCCapabilityBadgeKind::unchecked, text(language, "아직 확인하지 않음", "Not checked yet"),
                text(language, "확인 전에는 모니터 자체 설정 항목을 숨깁니다.",
                     "Monitor controls stay hidden until you check this display."),
                "questionmark.circle", DDCCapabilityBadgeTone::secondary};
    }
    if (!DDCCapabilityCacheKey::isSameMonitorConnection(DDCCapabilityCacheKey::connectionFingerprintFor(display),
                                                        entry->key.connectionFingerprint)) {
        return recheckBadge(
            *entry,
            text(language, "연결 상태가 달라졌습니다. 다시 확인하세요.", "The connection changed. Check again."),
            language);
    }
    // A check dated in the future is fresh: the difference is negative.
    const auto age = std::chrono::duration<double>(now - entry->lastCheckedAt).count();
    // Both sides are in seconds and the limit itself still counts as fresh: with an interval of
    // 60, an age of 60 passes and 61 asks for a new check.
    if (age > staleInterval) {
        return recheckBadge(
            *entry,
            text(language, "마지막 확인이 오래되었습니다. 다시 확인하세요.", "The last check is old. Check again."),
            language);
    }

    const auto saved = savedResultText(*entry, probedInCurrentSession, language);
    // Unstable is asked before supported, so one control that stopped answering outweighs any
    // number that still work.
    if (!entry->unstableRecords().empty()) {
        return {DDCCapabilityBadgeKind::unstable, text(language, "불안정", "Unstable"),
                text(language, "전에 되던 모니터 설정 항목 일부가 응답하지 않습니다. ",
                     "Some previously available monitor controls are not responding. ") +
                    saved,
                "exclamationmark.triangle", DDCCapabilityBadgeTone::orange};
    }
    if (!entry->supportedRecords().empty()) {
        return {DDCCapabilityBadgeKind::confirmed, text(language, "확인됨", "Confirmed"),
                localizedString(language, entry->supportedSummary()) + " · " + saved, "checkmark.circle",
                DDCCapabilityBadgeTone::green};
    }
    // Reached when no record is supported or unstable, which includes an entry without any
    // records.
    return {DDCCapabilityBadgeKind::unsupported, text(language, "미지원", "Unsupported"),
            unsupportedReason(*entry, language) + " · " + saved, "info.circle", DDCCapabilityBadgeTone::secondary};
}

// The reason has to be a complete sentence, since the time of the last check follows it after a
// single space.
DDCCapabilityBadge DDCCapabilityBadgeResolver::recheckBadge(const DDCCapabilityEntry& entry, std::string_view reason,
                                                            Language language) {
    return {DDCCapabilityBadgeKind::recheckNeeded, text(language, "다시 확인 필요", "Check again"),
            std::string(reason) + " " + lastCheckedText(entry.lastCheckedAt, language),
            "arrow.triangle.2.circlepath.circle", DDCCapabilityBadgeTone::orange};
}

std::string DDCCapabilityBadgeResolver::savedResultText(const DDCCapabilityEntry& entry, bool probedInCurrentSession,
                                                        Language language) {
    auto result = lastCheckedText(entry.lastCheckedAt, language);
    // A reliable serial or a probe in this session is enough on its own to leave the note out.
    if (!entry.hasReliableSerial && !probedInCurrentSession) {
        result += " · " + text(language, "저장된 확인 결과", "Saved check result");
    }
    return result;
}

std::string DDCCapabilityBadgeResolver::lastCheckedText(Date date, Language language) {
    return text(language, "마지막 확인: ", "Last check: ") + formattedLastCheckDate(date, language);
}

std::string DDCCapabilityBadgeResolver::unsupportedReason(const DDCCapabilityEntry& entry, Language language) {
    if (entry.displayFailureReason && !entry.displayFailureReason->empty()) {
        return localizedString(language, *entry.displayFailureReason);
    }
    return text(language, "응답한 모니터 설정 항목이 없습니다.", "No monitor controls responded.");
}

// Puts an access problem in place of whatever the saved entry said, except while a check is
// running. The new badge drops the old detail, including the time of the last check.
DDCCapabilityBadge DDCCapabilityBadgeResolver::withSessionAccessFailure(DDCCapabilityBadge badge,
                                                                        const std::optional<DDCSnapshot>& session,
                                                                        Language language) {
    // Both the problem and the error text must be present, because the first picks the title and
    // the second becomes the detail.
    if (badge.kind == DDCCapabilityBadgeKind::checking || !session || !session->hardwareAccessProblem ||
        !session->lastError) {
        return badge;
    }
    using Kind = platform::AccessProblemKind;
    std::string title;
    // There is no default case, and a kind without a case would leave the title empty, so a new
    // kind needs its own line here.
    switch (session->hardwareAccessProblem->kind) {
    case Kind::i2cModuleNotLoaded: title = text(language, "i2c-dev 모듈 없음", "i2c-dev not loaded"); break;
    case Kind::busNodeMissing: title = text(language, "장치 파일 없음", "Device file missing"); break;
    case Kind::heldByKernelDriver: title = text(language, "드라이버가 사용 중", "Held by a driver"); break;
    case Kind::permissionDenied:
    case Kind::readOnly: title = text(language, "접근 권한 없음", "No access"); break;
    }
    return {DDCCapabilityBadgeKind::recheckNeeded, std::move(title), localizedString(language, *session->lastError),
            "exclamationmark.triangle", DDCCapabilityBadgeTone::orange};
}

// Handles a session check that brought only an error while the saved entry still looks good: the
// badge asks for a new check, gives that error as the reason and keeps the time of the saved
// check.
DDCCapabilityBadge DDCCapabilityBadgeResolver::afterUnansweredSessionCheck(
    DDCCapabilityBadge badge, const std::optional<DDCCapabilityEntry>& entry, const std::optional<DDCSnapshot>& session,
    Language language) {
    // Only these two kinds claim that some control has answered; the others have nothing to take
    // back.
    if (badge.kind != DDCCapabilityBadgeKind::confirmed && badge.kind != DDCCapabilityBadgeKind::unstable) {
        return badge;
    }
    // A value or an unsupported code counts as an answer, so one of either leaves the badge alone.
    // The error must have text because it becomes the reason.
    if (!entry || !session || !session->values.empty() || !session->unsupported.empty() || !session->lastError ||
        session->lastError->empty()) {
        return badge;
    }
    return recheckBadge(*entry, localizedString(language, *session->lastError), language);
}

} // namespace ulvo
