/*
 * Checks the badge that tells the user what is known about a display's monitor controls. A table
 * arranges a display and its cached entry, sets the busy flag, the session flag and the age of the
 * check, and compares the complete badge in Korean and English. The expected texts contain a local
 * time, so the fixture fixes the time zone of the process around each of its tests. Further tests
 * cover the date text alone, the raw names of kinds and tones, and the step that replaces a
 * finished badge when a check of this run was blocked by missing access.
 */
#include "Models/DDC/DDCCapabilityBadgeResolver.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unicode/timezone.h>

#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"
#include "Models/DDC/CapabilityCache/DDCCapabilityControlRecord.h"
#include "Foundation/DateCoding.h"

namespace ulvo {
namespace {

using BadgeKind = DDCCapabilityBadgeKind;
using Tone = DDCCapabilityBadgeTone;

// Taken from the resolver, so the boundary cases below move along if the default changes. It is a
// count of seconds, like the age of a case.
constexpr double sevenDays = DDCCapabilityBadgeResolver::defaultStaleInterval;

// 2026-12-12T05:00:00Z is 14:00 in Seoul, the zone these tests run in.
const Date checkedAt = *parseISO8601("2026-12-12T05:00:00Z");
const std::string koreanLastCheck = "마지막 확인: 2026년 12월 12일 오후 2:00";
// The character before PM is a narrow no-break space, U+202F. An ordinary space typed in its place
// looks the same but fails the comparison.
const std::string englishLastCheck = "Last check: Dec 12, 2026, 2:00\u202FPM";

// The serial number is not set here, and the bounds start off the origin like those of a second
// screen.
DisplaySnapshot badgeStudioPanel() {
    DisplaySnapshot display;
    display.id = 3;
    display.name = "Studio Panel";
    display.vendorNumber = 1234;
    display.modelNumber = 5678;
    display.bounds = {2560, 0, 2560, 1440};
    return display;
}

// Only code and state are filled in; the badges expected in this file follow from these two and
// from the fields of the entry.
DDCCapabilityControlRecord badgeControlRecord(std::uint8_t code, DDCCapabilityControlState state) {
    DDCCapabilityControlRecord result;
    result.codeRawValue = code;
    result.state = state;
    return result;
}

// Evidence gathered on the panel's present connection, without a reliable serial number.
DDCCapabilityEntry entryFor(const DisplaySnapshot& display) {
    DDCCapabilityEntry entry;
    // The fingerprint is taken from the display as it is at this moment. A case that edits the
    // display afterwards therefore produces a mismatch with the entry, which is how a changed
    // connection is simulated.
    entry.key = {"identity", DDCCapabilityCacheKey::connectionFingerprintFor(display)};
    entry.displayName = display.name;
    entry.lastCheckedAt = checkedAt;
    entry.busCount = 1;
    return entry;
}

// The resolver reads the time zone of the process; pin it so the dates read the same anywhere.
class DDCCapabilityBadgeResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // createDefault returns a copy owned by the caller. It has to be saved before the next
        // line replaces the default, or the original zone would be lost.
        savedZone_.reset(icu::TimeZone::createDefault());
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Asia/Seoul"));
    }
    // adoptDefault takes ownership, hence release() and not get(): otherwise ICU and the smart
    // pointer would both delete the zone. This also undoes a zone that a test has set by itself.
    void TearDown() override { icu::TimeZone::adoptDefault(savedZone_.release()); }

private:
    std::unique_ptr<icu::TimeZone> savedZone_;
};

// The cases are filled by position, so the order of these fields matters: the two flags are
// neighbours of the same type and could be swapped without a compiler error.
struct BadgeCase {
    const char* name;
    // Shapes the entry (or removes it) and the display the store sees now.
    std::function<void(DisplaySnapshot&, std::optional<DDCCapabilityEntry>&)> arrange;
    bool isBusy = false;
    bool probedInCurrentSession = false;
    // Seconds from the last check to now.
    double age = 60;
    DDCCapabilityBadge korean;
    DDCCapabilityBadge english;
};

// Builds the arrange step for cases that need nothing but records. The list is captured by copy
// because the returned function runs long after the parameter is gone.
const auto withRecords = [](std::vector<DDCCapabilityControlRecord> records) {
    return [records](DisplaySnapshot&, std::optional<DDCCapabilityEntry>& entry) {
        for (const auto& item : records) {
            // Dereferences the entry, so this helper suits only cases that keep it; the cases
            // without an entry reset it in a lambda of their own.
            entry->controls[ddcCapabilityControlKey(item.codeRawValue)] = item;
        }
    };
};

std::vector<BadgeCase> badgeCases() {
    const auto supported = [](std::uint8_t code) {
        return badgeControlRecord(code, DDCCapabilityControlState::supported);
    };
    const auto unstable = [](std::uint8_t code) {
        return badgeControlRecord(code, DDCCapabilityControlState::unstable);
    };
    const auto unsupported = [](std::uint8_t code) {
        return badgeControlRecord(code, DDCCapabilityControlState::unsupported);
    };
    // Brightness comes before volume although several cases pass volume first, so these cases also
    // check the sorting by code.
    const std::string confirmedKorean = "모니터 밝기, 모니터 볼륨";
    // The English list is obtained by translating the Korean one, so these cases check where it is
    // placed in the detail and not the wording of its translation.
    const std::string confirmedEnglish = localizedString(Language::english, confirmedKorean);

    // A running check wins even over a renamed display and an old result. A missing entry gives
    // unchecked; a changed connection or an old check asks for a recheck despite supported
    // records. After that one unstable record outweighs supported ones, and without either the
    // badge is unsupported. Details are joined by a middle dot, with the saved-result note added
    // when the entry has no reliable serial and was not probed in this session.
    return {
        {"BusyWinsOverEverything",
         [](DisplaySnapshot& display, std::optional<DDCCapabilityEntry>&) { display.name = "Renamed"; },
         true,
         false,
         sevenDays * 2,
         {BadgeKind::checking, "확인 중…", "모니터/케이블에 따라 몇 초 걸릴 수 있습니다.", "progress.indicator",
          Tone::secondary},
         {BadgeKind::checking, "Checking…", "This can take a few seconds depending on the monitor and cable.",
          "progress.indicator", Tone::secondary}},
        {"BusyWithoutEntry",
         [](DisplaySnapshot&, std::optional<DDCCapabilityEntry>& entry) { entry.reset(); },
         true,
         false,
         60,
         {BadgeKind::checking, "확인 중…", "모니터/케이블에 따라 몇 초 걸릴 수 있습니다.", "progress.indicator",
          Tone::secondary},
         {BadgeKind::checking, "Checking…", "This can take a few seconds depending on the monitor and cable.",
          "progress.indicator", Tone::secondary}},
        {"NoEntry",
         [](DisplaySnapshot&, std::optional<DDCCapabilityEntry>& entry) { entry.reset(); },
         false,
         false,
         60,
         {BadgeKind::unchecked, "아직 확인하지 않음", "확인 전에는 모니터 자체 설정 항목을 숨깁니다.",
          "questionmark.circle", Tone::secondary},
         {BadgeKind::unchecked, "Not checked yet", "Monitor controls stay hidden until you check this display.",
          "questionmark.circle", Tone::secondary}},
        // Another resolution of the same monitor keeps what it answered.
        {"AnotherResolutionKeepsTheConfirmation",
         [](DisplaySnapshot& display, std::optional<DDCCapabilityEntry>& entry) {
             entry->controls["16"] = badgeControlRecord(0x10, DDCCapabilityControlState::supported);
             entry->controls["98"] = badgeControlRecord(0x62, DDCCapabilityControlState::supported);
             // This turns the size in the fingerprint from 2560x1440 into 1920x1080, so the stored
             // and the present fingerprint differ. The badge stays confirmed, which means that the
             // resolver must not compare the two strings as a whole.
             display.bounds.width = 1920;
             display.bounds.height = 1080;
         },
         false,
         true,
         60,
         {BadgeKind::confirmed, "확인됨", confirmedKorean + " · " + koreanLastCheck, "checkmark.circle", Tone::green},
         {BadgeKind::confirmed, "Confirmed", confirmedEnglish + " · " + englishLastCheck, "checkmark.circle",
          Tone::green}},
        {"ConnectionChangedAMinuteAfterTheCheck",
         [](DisplaySnapshot& display, std::optional<DDCCapabilityEntry>& entry) {
             entry->controls["16"] = badgeControlRecord(0x10, DDCCapabilityControlState::supported);
             // Switches the fingerprint from external to builtin. Unlike a new size, this counts
             // as another connection, and neither the supported record nor a check only a minute
             // old prevents the recheck.
             display.isBuiltin = true;
         },
         false,
         true,
         60,
         {BadgeKind::recheckNeeded, "다시 확인 필요", "연결 상태가 달라졌습니다. 다시 확인하세요. " + koreanLastCheck,
          "arrow.triangle.2.circlepath.circle", Tone::orange},
         {BadgeKind::recheckNeeded, "Check again", "The connection changed. Check again. " + englishLastCheck,
          "arrow.triangle.2.circlepath.circle", Tone::orange}},
        {"OneSecondPastSevenDays",
         withRecords({supported(0x10)}),
         false,
         true,
         sevenDays + 1,
         {BadgeKind::recheckNeeded, "다시 확인 필요",
          "마지막 확인이 오래되었습니다. 다시 확인하세요. " + koreanLastCheck, "arrow.triangle.2.circlepath.circle",
          Tone::orange},
         {BadgeKind::recheckNeeded, "Check again", "The last check is old. Check again. " + englishLastCheck,
          "arrow.triangle.2.circlepath.circle", Tone::orange}},
        {"ExactlySevenDaysIsFresh",
         withRecords({supported(0x62), supported(0x10)}),
         false,
         true,
         sevenDays,
         {BadgeKind::confirmed, "확인됨", confirmedKorean + " · " + koreanLastCheck, "checkmark.circle", Tone::green},
         {BadgeKind::confirmed, "Confirmed", confirmedEnglish + " · " + englishLastCheck, "checkmark.circle",
          Tone::green}},
        {"CheckInTheFutureIsFresh",
         withRecords({supported(0x62), supported(0x10)}),
         false,
         true,
         -3600,
         {BadgeKind::confirmed, "확인됨", confirmedKorean + " · " + koreanLastCheck, "checkmark.circle", Tone::green},
         {BadgeKind::confirmed, "Confirmed", confirmedEnglish + " · " + englishLastCheck, "checkmark.circle",
          Tone::green}},
        {"SavedResultWithoutSerialOrProbeThisRun",
         withRecords({supported(0x62), supported(0x10)}),
         false,
         false,
         60,
         {BadgeKind::confirmed, "확인됨", confirmedKorean + " · " + koreanLastCheck + " · 저장된 확인 결과",
          "checkmark.circle", Tone::green},
         {BadgeKind::confirmed, "Confirmed", confirmedEnglish + " · " + englishLastCheck + " · Saved check result",
          "checkmark.circle", Tone::green}},
        {"ReliableSerialNeedsNoProbeThisRun",
         [](DisplaySnapshot&, std::optional<DDCCapabilityEntry>& entry) {
             // The flag is set on the entry itself, and with it the saved-result note disappears
             // even though nothing was probed in this session. The case before has the same
             // controls and age without the flag and does carry the note.
             entry->hasReliableSerial = true;
             entry->controls["16"] = badgeControlRecord(0x10, DDCCapabilityControlState::supported);
             entry->controls["98"] = badgeControlRecord(0x62, DDCCapabilityControlState::supported);
         },
         false,
         false,
         60,
         {BadgeKind::confirmed, "확인됨", confirmedKorean + " · " + koreanLastCheck, "checkmark.circle", Tone::green},
         {BadgeKind::confirmed, "Confirmed", confirmedEnglish + " · " + englishLastCheck, "checkmark.circle",
          Tone::green}},
        {"OneUnstableOutweighsSupported",
         withRecords({supported(0x10), supported(0x12), unstable(0x62), unsupported(0x60)}),
         false,
         false,
         60,
         {BadgeKind::unstable, "불안정",
          "전에 되던 모니터 설정 항목 일부가 응답하지 않습니다. " + koreanLastCheck + " · 저장된 확인 결과",
          "exclamationmark.triangle", Tone::orange},
         {BadgeKind::unstable, "Unstable",
          "Some previously available monitor controls are not responding. " + englishLastCheck +
              " · Saved check result",
          "exclamationmark.triangle", Tone::orange}},
        {"UnsupportedWithTheProbeError",
         [](DisplaySnapshot&, std::optional<DDCCapabilityEntry>& entry) {
             // The reason of the failed probe takes the place of the general sentence. It has no
             // translation, so both languages show it unchanged, followed by the date in the
             // language of the badge.
             entry->displayFailureReason = "No DDC bus on port 2";
             // An unsupported record neither prevents this badge nor appears in its text.
             entry->controls["18"] = badgeControlRecord(0x12, DDCCapabilityControlState::unsupported);
         },
         false,
         true,
         60,
         {BadgeKind::unsupported, "미지원", "No DDC bus on port 2 · " + koreanLastCheck, "info.circle",
          Tone::secondary},
         {BadgeKind::unsupported, "Unsupported", "No DDC bus on port 2 · " + englishLastCheck, "info.circle",
          Tone::secondary}},
        {"UnsupportedWithAnEmptyError",
         [](DisplaySnapshot&, std::optional<DDCCapabilityEntry>& entry) { entry->displayFailureReason = ""; },
         false,
         false,
         60,
         {BadgeKind::unsupported, "미지원",
          "응답한 모니터 설정 항목이 없습니다. · " + koreanLastCheck + " · 저장된 확인 결과", "info.circle",
          Tone::secondary},
         {BadgeKind::unsupported, "Unsupported",
          "No monitor controls responded. · " + englishLastCheck + " · Saved check result", "info.circle",
          Tone::secondary}},
    };
}

TEST_F(DDCCapabilityBadgeResolverTest, ResolvesEveryKindInBothLanguages) {
    for (const auto& testCase : badgeCases()) {
        SCOPED_TRACE(testCase.name);
        // Display and entry are made anew for each case, since the arrange step modifies both.
        auto display = badgeStudioPanel();
        std::optional<DDCCapabilityEntry> entry = entryFor(display);
        // Has to run after the entry was built: applied earlier, an edited display would be
        // fingerprinted in its new form and no change of connection would be seen.
        testCase.arrange(display, entry);
        // Now is derived from the check time and the age, so no case depends on the real clock. An
        // age of exactly seven days is still fresh and one second more is not; -3600 places the
        // check an hour ahead of now, which also counts as fresh. The cast turns fractional
        // seconds into the ticks of the date type.
        const auto now =
            checkedAt + std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(testCase.age));
        // Each case is resolved twice from the same inputs, so the languages may differ in text
        // but must agree on everything the case expects in common.
        EXPECT_EQ(DDCCapabilityBadgeResolver::badge(display, entry, testCase.isBusy, testCase.probedInCurrentSession,
                                                    now, sevenDays, Language::korean),
                  testCase.korean);
        EXPECT_EQ(DDCCapabilityBadgeResolver::badge(display, entry, testCase.isBusy, testCase.probedInCurrentSession,
                                                    now, sevenDays, Language::english),
                  testCase.english);
    }
}

TEST_F(DDCCapabilityBadgeResolverTest, LastCheckUsesTheLanguagesLocaleAndTheCurrentZone) {
    EXPECT_EQ(DDCCapabilityBadgeResolver::lastCheckedText(checkedAt, Language::korean), koreanLastCheck);
    EXPECT_EQ(DDCCapabilityBadgeResolver::lastCheckedText(checkedAt, Language::english), englishLastCheck);

    // Replaces the zone after it has already been used, which shows that the resolver reads it on
    // each call and does not keep the first one. 05:00 UTC is midnight in New York in December, so
    // this also covers how hour zero is written: 12:00 with AM or its Korean equivalent.
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("America/New_York"));
    EXPECT_EQ(DDCCapabilityBadgeResolver::lastCheckedText(checkedAt, Language::english),
              "Last check: Dec 12, 2026, 12:00\u202FAM");
    EXPECT_EQ(DDCCapabilityBadgeResolver::lastCheckedText(checkedAt, Language::korean),
              "마지막 확인: 2026년 12월 12일 오전 12:00");
}

// Renaming or reordering a kind or tone fails here, since the names are compared as a literal list
// in the order of the enumeration.
TEST(DDCCapabilityBadgeVocabulary, RawValuesAreTheCaseNamesInDeclarationOrder) {
    std::vector<std::string> kinds;
    for (const auto kind : ddcCapabilityBadgeKindAllCases) {
        kinds.push_back(rawValue(kind));
        // Every name must lead back to the value it came from, so no two kinds can share one.
        EXPECT_EQ(fromRawValue<DDCCapabilityBadgeKind>(kinds.back()), kind);
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"unchecked", "checking", "confirmed", "unstable", "unsupported",
                                               "recheckNeeded"}));
    std::vector<std::string> tones;
    for (const auto tone : ddcCapabilityBadgeToneAllCases) {
        tones.push_back(rawValue(tone));
        EXPECT_EQ(fromRawValue<DDCCapabilityBadgeTone>(tones.back()), tone);
    }
    EXPECT_EQ(tones, (std::vector<std::string>{"secondary", "green", "orange", "red"}));
}

// A check of this run that never reached the monitor for this computer's access outranks what
// the saved evidence says (even a confirmed monitor): named after the cause, its words as the
// detail, asking for a new check. A running check, or a check that failed for another reason,
// leaves the badge as it is.
TEST(DDCCapabilityBadgeAccessFailure, ACheckBlockedByAccessNamesTheCause) {
    using AccessKind = platform::AccessProblemKind;
    // Starts from the best possible badge, so that a change below is due to the session and not to
    // poor evidence.
    const DDCCapabilityBadge confirmed{BadgeKind::confirmed, "확인됨", "모니터 밝기", "checkmark.circle", Tone::green};
    // Builds the snapshot a blocked check leaves behind, with the structured problem and a message
    // naming the device path. The remedy is the same for every kind, so the different titles below
    // can only come from the kind.
    const auto blocked = [](AccessKind kind, const char* path) {
        DDCSnapshot snapshot;
        snapshot.displayID = 3;
        snapshot.hardwareAccessProblem =
            platform::AccessProblem{kind, path, platform::AccessRemedy::applyUdevRuleOrJoinI2CGroup, std::nullopt};
        snapshot.lastError = std::string(path) + "을(를) 열 권한이 없습니다.";
        return snapshot;
    };
    // One row for each cause with its title in both languages; kind and tone of the badge are the
    // same for all of them and are checked in the loop.
    const struct {
        const char* name;
        AccessKind kind;
        std::string korean;
        std::string english;
    } cases[] = {
        {"permission", AccessKind::permissionDenied, "접근 권한 없음", "No access"},
        {"no module", AccessKind::i2cModuleNotLoaded, "i2c-dev 모듈 없음", "i2c-dev not loaded"},
        {"missing file", AccessKind::busNodeMissing, "장치 파일 없음", "Device file missing"},
        {"kernel driver", AccessKind::heldByKernelDriver, "드라이버가 사용 중", "Held by a driver"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = blocked(c.kind, "/dev/i2c-5");
        for (const auto language : {Language::korean, Language::english}) {
            const auto badge = DDCCapabilityBadgeResolver::withSessionAccessFailure(confirmed, session, language);
            // The badge takes the kind used for a stale or changed result, while its title names
            // the cause, so the title must not be derived from the kind alone.
            EXPECT_EQ(badge.kind, BadgeKind::recheckNeeded);
            EXPECT_EQ(badge.title, language == Language::english ? c.english : c.korean);
            // The detail is the message of the failed check passed through the translation, and
            // nothing of the confirmed badge's own detail remains.
            EXPECT_EQ(badge.detail, localizedString(language, *session.lastError));
            EXPECT_EQ(badge.tone, Tone::orange);
        }
    }
    const auto session = blocked(AccessKind::permissionDenied, "/dev/i2c-5");
    // The session holds an access problem here too, yet a badge for a running check comes back
    // unchanged, because that check may still succeed.
    const DDCCapabilityBadge checking{BadgeKind::checking, "확인 중…", std::nullopt, "progress.indicator",
                                      Tone::secondary};
    EXPECT_EQ(DDCCapabilityBadgeResolver::withSessionAccessFailure(checking, session, Language::korean), checking);
    // This check failed with a message but without an access problem. The confirmed badge has to
    // survive, which shows that the decision rests on the structured problem and not on the
    // presence of an error text.
    DDCSnapshot silent;
    silent.displayID = 3;
    silent.lastError = "모니터 설정 연결은 있지만 응답한 항목이 없습니다.";
    EXPECT_EQ(DDCCapabilityBadgeResolver::withSessionAccessFailure(confirmed, silent, Language::korean), confirmed);
    // Without any check in this run there is no session to judge by, and the badge from the saved
    // evidence is returned as it is.
    EXPECT_EQ(DDCCapabilityBadgeResolver::withSessionAccessFailure(confirmed, std::nullopt, Language::korean),
              confirmed);
}

} // namespace
} // namespace ulvo
