/*
 * Covers the path from a stored journal entry to the text a user sees: RecoveryJournalLine::make
 * turns one entry into a row in a chosen language and time zone, and
 * RecoveryJournalSummaryContent::make builds a list of such rows with a header or a text for an
 * empty journal. The status labels and time formats that the rows rely on are also tested
 * directly. Most tests pass the zone explicitly, so their results do not depend on the machine.
 * The tests that change ICU's process-wide locale or zone go through a fixture that puts both
 * back.
 */
#include "Models/RecoveryJournal/RecoveryJournalLine.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include "Models/Automation/SafeAutomationStatusText.h"
#include "Models/Localization/EnglishRuntimeLocalization.h"
#include "Models/RecoveryJournal/RecoveryJournalDateFormat.h"
#include "Models/RecoveryJournal/RecoveryJournalStatusPresentation.h"
#include "Models/RecoveryJournal/RecoveryJournalSummaryContent.h"
#include "Models/RecoveryJournal/RecoveryJournalFixtures.h"

namespace ulvo {
namespace {

using test::journalEntry;
using test::journalEntryID;
using test::journalOfEntries;
using test::utcDate;

// Nine hours ahead of UTC on the dates used here, so an entry made at 05:05 UTC shows as 14:05.
constexpr const char* seoulZone = "Asia/Seoul";

// The fixture's own target is replaced by `count` targets with IDs and names numbered from 1 and
// identities numbered from 0; a count of 0 leaves the entry without targets. Every such entry is
// dated 05:05 UTC.
RecoveryJournalEntry entryWithTargets(std::size_t count) {
    auto entry = journalEntry(1, utcDate(2026, 12, 12, 5, 5));
    entry.targets.clear();
    for (std::size_t index = 0; index < count; ++index) {
        entry.targets.push_back(
            {static_cast<DisplayID>(index + 1), "id-" + std::to_string(index), "모니터 " + std::to_string(index + 1)});
    }
    return entry;
}

TEST(RecoveryJournalLine, TargetTextNamesOneDisplayAllOrACount) {
    struct Case {
        std::size_t targets;
        int connected;
        const char* korean;
        const char* english;
    };
    // One target shows its name whatever the number connected, and no targets say so even when
    // nothing is connected. Several targets read as all displays once they reach a positive
    // connected number, so 3 targets with 2 connected are "all" but 3 with 4 are a count. A
    // connected number of 0 or below also gives the count, though 3 is more than 0.
    const Case cases[] = {
        {1, 1, "모니터 1", "모니터 1"},      {1, 0, "모니터 1", "모니터 1"},       {1, 3, "모니터 1", "모니터 1"},
        {0, 2, "대상 없음", "No displays"},  {0, 0, "대상 없음", "No displays"},   {3, 3, "모든 화면", "All displays"},
        {3, 2, "모든 화면", "All displays"}, {3, 4, "3개 화면", "3 displays"},     {3, 0, "3개 화면", "3 displays"},
        {2, -1, "2개 화면", "2 displays"},   {12, 20, "12개 화면", "12 displays"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(std::to_string(testCase.targets) + " targets, " + std::to_string(testCase.connected) +
                     " connected");
        const auto entry = entryWithTargets(testCase.targets);
        EXPECT_EQ(RecoveryJournalLine::make(entry, Language::korean, testCase.connected, seoulZone).target,
                  testCase.korean);
        EXPECT_EQ(RecoveryJournalLine::make(entry, Language::english, testCase.connected, seoulZone).target,
                  testCase.english);
    }
}

TEST(RecoveryJournalLine, ATargetsFallbackNameReadsInTheRowsLanguage) {
    struct Case {
        // The name as stored in the entry, which may be in either language whatever the language
        // of the row.
        const char* kept;
        const char* korean;
        const char* english;
    };
    // Known fallback names are translated in both directions, and a suffix such as "(WL-2)" is
    // carried over unchanged. "디스플레이 A" does not end in a number, so it is treated as an ordinary
    // name and copied, as "Studio (DP-2)" is.
    const Case cases[] = {
        {"내장 디스플레이", "내장 디스플레이", "Built-in Display"},
        {"Built-in Display (WL-2)", "내장 디스플레이 (WL-2)", "Built-in Display (WL-2)"},
        {"디스플레이 3", "디스플레이 3", "Display 3"},
        {"디스플레이 A", "디스플레이 A", "디스플레이 A"},
        {"Studio (DP-2)", "Studio (DP-2)", "Studio (DP-2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        auto entry = entryWithTargets(1);
        entry.targets.front().displayName = c.kept;
        EXPECT_EQ(RecoveryJournalLine::make(entry, Language::korean, 2, seoulZone).target, c.korean);
        EXPECT_EQ(RecoveryJournalLine::make(entry, Language::english, 2, seoulZone).target, c.english);
    }
}

// A summary that already names its one display leaves the target beside it out: the row had said
// the name twice and cut the summary for it. A target the summary does not name, and every count,
// stays.
TEST(RecoveryJournalLine, ASummaryThatNamesItsOneDisplayTakesTheTargetsPlace) {
    struct Case {
        const char* name;
        std::size_t targets;
        const char* summary;
        bool namesTarget;
    };
    // The flag needs exactly one target as well as its name in the summary: the row with two
    // targets names both and still gives false. A Korean particle directly after the name, as in
    // "모니터 1의", does not prevent the match.
    const Case cases[] = {
        {"named", 1, "모니터 1의 색상 조정 변경을 이전 Ulvo 색상값으로 되돌립니다.", true},
        {"not named", 1, "이전 색상값으로 되돌렸습니다.", false},
        {"another display named", 1, "모니터 2의 색상 조정 변경", false},
        {"a count", 2, "모니터 1과 모니터 2의 색상 조정 변경", false},
        {"no display", 0, "모니터 1의 색상 조정 변경", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto entry = entryWithTargets(c.targets);
        entry.summary = c.summary;
        EXPECT_EQ(RecoveryJournalLine::make(entry, Language::korean, 2, seoulZone).summaryNamesTarget, c.namesTarget);
    }
    // In English the name stands inside the translated summary as it was kept.
    auto entry = entryWithTargets(1);
    entry.targets.front().displayName = "Studio Display";
    entry.summary = "Studio Display의 색상 조정 변경을 이전 Ulvo 색상값으로 되돌립니다.";
    const auto english = RecoveryJournalLine::make(entry, Language::english, 2, seoulZone);
    // The name must survive the translation of the summary, or hiding the target would leave the
    // row with no display name at all.
    EXPECT_NE(english.summary.find("Studio Display"), std::string::npos) << english.summary;
    EXPECT_TRUE(english.summaryNamesTarget) << english.summary;
}

TEST(RecoveryJournalLine, KoreanLineCarriesEveryText) {
    auto entry = entryWithTargets(2);
    entry.status = RecoveryJournalStatus::partial;
    entry.actionTitle = "장면 적용";
    entry.summary = "2개 화면 중 1개에 적용했습니다.";
    entry.detail = "모니터 2는 연결되어 있지 않습니다.";

    // Filled by position: ID, time, summary, target, detail, status label. summaryNamesTarget is
    // not listed and keeps its default, which fits an entry with two targets. Both targets count
    // as connected, so the target reads as all displays, while the detail joins date, status,
    // title, summary and the entry's own detail, without the target.
    const RecoveryJournalLine expected{
        journalEntryID(1),
        "14:05",
        "2개 화면 중 1개에 적용했습니다.",
        "모든 화면",
        "2026-12-12 14:05 · 일부 적용 · 장면 적용 · 2개 화면 중 1개에 적용했습니다. · 모니터 2는 연결되어 있지 "
        "않습니다.",
        "일부 적용",
    };
    EXPECT_EQ(RecoveryJournalLine::make(entry, Language::korean, 2, seoulZone), expected);
}

TEST(RecoveryJournalLine, DetailLeavesOutEmptyTexts) {
    auto entry = entryWithTargets(1);
    entry.status = RecoveryJournalStatus::undone;
    entry.actionTitle = "되돌리기";
    entry.summary = "이전 색상값으로 되돌렸습니다.";
    entry.detail = "";
    EXPECT_EQ(RecoveryJournalLine::make(entry, Language::korean, 1, seoulZone).detail,
              "2026-12-12 14:05 · 되돌림 · 되돌리기 · 이전 색상값으로 되돌렸습니다.");

    // With title, summary and detail all empty, only the date and status remain. An empty part
    // takes its separator with it, so the text must not end in a dot or show two in a row.
    entry.actionTitle = "";
    entry.summary = "";
    EXPECT_EQ(RecoveryJournalLine::make(entry, Language::korean, 1, seoulZone).detail, "2026-12-12 14:05 · 되돌림");
}

// An automation entry as the store writes it, in Korean with the record's Korean name, shows the
// name of a preset or work mode the program ships in English in an English row and its tooltip; a
// user's own name is copied as it is, and stays Korean unless the English rows know its words.
TEST(RecoveryJournalLine, ShowsABuiltInRecordNameInTheRowsLanguageAndAUsersNameAsTyped) {
    using Subject = SafeAutomationStatusText::Subject;
    struct Case {
        Subject subject;
        std::string koreanName;
        int writtenCount;
        bool correctionEnabled;
        std::string englishSummary;
    };
    // With correctionEnabled false the wording changes from applied to saved and a note is added
    // after the name and count. A count of 1 takes the singular "display". "야간 작업" begins with a
    // shipped name but is not one as a whole, so no part of it is translated.
    const Case cases[] = {
        {Subject::preset, "야간", 1, true, "Automation preset applied: Night (1 display)"},
        {Subject::preset, "기본", 2, false,
         "Automation preset saved: Neutral (2 displays) · Applying adjusted color off: saved only"},
        {Subject::scene, "업무", 3, true, "Automation work mode applied: Work (3 displays)"},
        {Subject::scene, "회의", 1, false,
         "Automation work mode saved: Meeting (1 display) · Applying adjusted color off: saved only"},
        {Subject::preset, "야간 작업", 1, true, "Automation preset applied: 야간 작업 (1 display)"},
        // Words the English rows know are translated inside a name like anywhere else.
        {Subject::scene, "기본 작업 모드", 1, true, "Automation work mode applied: Built-in work mode (1 display)"},
        {Subject::scene, "코딩", 1, true, "Automation work mode applied: 코딩 (1 display)"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.koreanName);
        SafeAutomationStatusText::WriteOutcome outcome;
        outcome.subject = testCase.subject;
        outcome.name = testCase.koreanName;
        outcome.writtenCount = testCase.writtenCount;
        outcome.correctionEnabled = testCase.correctionEnabled;
        // One target is enough even where writtenCount is 3, because the count in the summary
        // comes from the outcome and not from the entry's targets.
        auto entry = entryWithTargets(1);
        entry.status = RecoveryJournalStatus::applied;
        entry.actionTitle = testCase.subject == Subject::preset ? "자동화 프리셋" : "자동화 작업 모드";
        entry.summary = SafeAutomationStatusText::writeResult(outcome, Language::korean);
        entry.detail = SafeAutomationStatusText::journalDetail(
            testCase.subject, SafeAutomationSource::url, testCase.writtenCount, false, testCase.correctionEnabled);

        const auto korean = RecoveryJournalLine::make(entry, Language::korean, 1, seoulZone);
        // A Korean row must pass the stored summary through unchanged, since the store already
        // writes it in Korean.
        EXPECT_EQ(korean.summary, entry.summary);
        EXPECT_NE(korean.summary.find(testCase.koreanName), std::string::npos);
        // Searching for title and summary together with their separators also checks that they
        // stand next to each other and in this order.
        EXPECT_NE(korean.detail.find(" · " + entry.actionTitle + " · " + entry.summary), std::string::npos)
            << korean.detail;

        const auto english = RecoveryJournalLine::make(entry, Language::english, 1, seoulZone);
        EXPECT_EQ(english.summary, testCase.englishSummary);
        const std::string englishTitle =
            testCase.subject == Subject::preset ? "Automation preset" : "Automation work mode";
        // Searching backwards from position 0 can only match at the very start, so this tests a
        // prefix. The closing separator shows that the entry's own detail follows; its wording is
        // not fixed here, only checked for leftover Korean below.
        EXPECT_EQ(english.detail.rfind(
                      "2026-12-12 14:05 · Applied · " + englishTitle + " · " + testCase.englishSummary + " · ", 0),
                  0u)
            << english.detail;
        // The only Korean left in an English row is the user's own name.
        std::string withoutName = english.detail;
        // The name is absent when it was translated, as "야간" is to "Night"; then nothing is
        // removed and the whole text has to be free of Korean. Position and size are both in
        // bytes, so the multi-byte name is cut out whole.
        if (const auto at = withoutName.find(testCase.koreanName); at != std::string::npos) {
            withoutName.erase(at, testCase.koreanName.size());
        }
        EXPECT_FALSE(EnglishRuntimeLocalization::containsHangulSyllable(withoutName)) << english.detail;
    }
}

TEST(RecoveryJournalStatusPresentation, EveryStatusHasItsLabelAndIcon) {
    struct Case {
        RecoveryJournalStatus status;
        const char* label;
        const char* symbol;
    };
    // The table is written out by hand and not derived from the enum, so a new status needs its
    // own row here to be covered.
    const Case cases[] = {
        {RecoveryJournalStatus::applied, "적용됨", "checkmark.circle.fill"},
        {RecoveryJournalStatus::partial, "일부 적용", "exclamationmark.triangle.fill"},
        {RecoveryJournalStatus::skipped, "건너뜀", "arrow.uturn.forward.circle"},
        {RecoveryJournalStatus::blocked, "차단됨", "xmark.octagon.fill"},
        {RecoveryJournalStatus::undone, "되돌림", "arrow.uturn.backward.circle.fill"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        EXPECT_EQ(recoveryJournalStatusLabel(testCase.status, Language::korean), testCase.label);
        EXPECT_EQ(recoveryJournalStatusSymbolName(testCase.status), testCase.symbol);
        auto entry = entryWithTargets(1);
        entry.status = testCase.status;
        // The row must show the same label as the direct call above, so the two cannot drift
        // apart.
        EXPECT_EQ(RecoveryJournalLine::make(entry, Language::korean, 1, seoulZone).statusLabel, testCase.label);
    }
}

// Restores ICU's default locale and time zone, which the tests below change.
class ICUDefaultsTest : public ::testing::Test {
protected:
    // Runs after each test, including one that a failed assertion ended early, so changed defaults
    // do not leak into later tests. adoptDefault takes ownership of the zone, so the pointer is
    // released to it; passing it with get() would have it deleted twice.
    ~ICUDefaultsTest() override {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(savedLocale_, status);
        icu::TimeZone::adoptDefault(savedZone_.release());
    }

    static void setDefaultLocale(const char* name) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(name), status);
        ASSERT_TRUE(U_SUCCESS(status));
    }

private:
    // Both values are captured while the fixture is constructed, before the test body can change
    // them. createDefault returns a new object that the caller owns, hence the unique_ptr.
    icu::Locale savedLocale_ = icu::Locale::getDefault();
    std::unique_ptr<icu::TimeZone> savedZone_{icu::TimeZone::createDefault()};
};

using RecoveryJournalTime = ICUDefaultsTest;

// Times are 24-hour digits in the zone asked for, whatever locale the user prefers.
TEST_F(RecoveryJournalTime, FixedPatternsInTheGivenZone) {
    struct Case {
        Date date;
        const char* zone;
        const char* time;
        const char* fullTime;
    };
    // Seconds are cut, so 08:05:59 UTC is 17:05 in Seoul, not 17:06. 17:30 UTC on 31 December plus
    // nine hours is 02:30 on 1 January, so the date and year must move too. New York is four hours
    // behind UTC in July and five in January, which turns the same noon into 08:00 and 07:00.
    const Case cases[] = {
        {utcDate(2026, 12, 12, 8, 5, 59), seoulZone, "17:05", "2026-12-12 17:05"},
        {utcDate(2026, 12, 31, 17, 30), seoulZone, "02:30", "2027-01-01 02:30"},
        {utcDate(2026, 7, 1, 0, 0), "UTC", "00:00", "2026-07-01 00:00"},
        {utcDate(2026, 7, 1, 12, 0), "America/New_York", "08:00", "2026-07-01 08:00"},
        {utcDate(2026, 1, 1, 12, 0), "America/New_York", "07:00", "2026-01-01 07:00"},
        {utcDate(1999, 3, 4, 23, 45), "America/Los_Angeles", "15:45", "1999-03-04 15:45"},
    };
    // These locales would show a careless format: en_US prefers a 12-hour clock, and ar_EG can
    // write numbers in Arabic-Indic digits.
    for (const char* locale : {"en_US", "ko_KR", "ar_EG"}) {
        setDefaultLocale(locale);
        for (const auto& testCase : cases) {
            SCOPED_TRACE(std::string(locale) + " " + testCase.zone + " " + testCase.fullTime);
            EXPECT_EQ(formatRecoveryJournalTime(testCase.date, testCase.zone), testCase.time);
            EXPECT_EQ(formatRecoveryJournalFullTime(testCase.date, testCase.zone), testCase.fullTime);
        }
    }
}

TEST_F(RecoveryJournalTime, WithoutAZoneTheCurrentZoneIsUsed) {
    // adoptDefault takes over the zone that createTimeZone allocates, so nothing is deleted here.
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Asia/Seoul"));
    const auto entry = journalEntry(1, utcDate(2026, 12, 12, 8, 5));
    EXPECT_EQ(RecoveryJournalLine::make(entry, Language::korean, 1).time, "17:05");

    // Changing the default between two calls for the same entry shows that the current zone is
    // looked up for each row and not remembered from the first one.
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("UTC"));
    EXPECT_EQ(RecoveryJournalLine::make(entry, Language::korean, 1).time, "08:05");
}

TEST(RecoveryJournalSummaryContent, ShowsTheNewestEntriesUpToTheLimit) {
    const auto journal = journalOfEntries(20, utcDate(2026, 12, 12, 5, 0));
    const auto content = RecoveryJournalSummaryContent::make(journal, false, 5, 2, Language::korean, seoulZone);
    EXPECT_EQ(content.header, "이 컴퓨터에만 보관됩니다");
    EXPECT_EQ(content.emptyText, std::nullopt);
    ASSERT_EQ(content.lines.size(), 5u);
    for (std::size_t index = 0; index < content.lines.size(); ++index) {
        EXPECT_EQ(content.lines[index],
                  RecoveryJournalLine::make(journal.entries[index], Language::korean, 2, seoulZone));
    }

    // The compact form drops the header, and a limit of 50 is no error when the journal holds 20
    // entries: all 20 are shown.
    const auto compact = RecoveryJournalSummaryContent::make(journal, true, 50, 2, Language::korean, seoulZone);
    EXPECT_EQ(compact.header, std::nullopt);
    EXPECT_EQ(compact.lines.size(), 20u);

    // A negative limit gives no lines instead of wrapping round to a huge count. The empty text
    // stays unset because it depends on the journal having no entries, not on the list of lines
    // being empty.
    const auto none = RecoveryJournalSummaryContent::make(journal, true, -1, 2, Language::korean, seoulZone);
    EXPECT_TRUE(none.lines.empty());
    EXPECT_EQ(none.emptyText, std::nullopt);
}

TEST(RecoveryJournalSummaryContent, AnEmptyJournalSaysSo) {
    const RecoveryJournal empty;
    // The zone can be left out because an empty journal has no times to show. The full and compact
    // forms each have their own empty text, and only the full one keeps its header.
    const auto full = RecoveryJournalSummaryContent::make(empty, false, 5, 1, Language::korean);
    EXPECT_EQ(full.header, "이 컴퓨터에만 보관됩니다");
    EXPECT_EQ(full.emptyText, "아직 기록된 Ulvo 화면 색감 변경이 없습니다.");
    EXPECT_TRUE(full.lines.empty());

    const auto compact = RecoveryJournalSummaryContent::make(empty, true, 5, 1, Language::korean);
    EXPECT_EQ(compact.header, std::nullopt);
    EXPECT_EQ(compact.emptyText, "최근 변경 기록 없음");
}

} // namespace
} // namespace ulvo
