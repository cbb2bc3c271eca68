/*
 * Pins the wording that two formatters give a profile schedule: its clock time, its one-line
 * summary, and the label that counts schedules needing attention. Times and labels are
 * table-driven: each row holds the input, a language and the expected text, and gtest runs the row
 * as a test of its own under the row's name. Summaries are checked by direct calls because they
 * combine a scene name, a trigger text and an optional display name. Table texts are compared
 * whole, so a changed space or plural form is enough to fail a row.
 */
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "Models/Schedules/ProfileScheduleProblemFormatter.h"
#include "Models/Schedules/ProfileScheduleSummaryFormatter.h"

namespace ulvo {
namespace {

// The hour and minute are wide signed integers, so a row can hold values no clock shows and check
// what the formatter makes of them.
struct TimeCase {
    const char* name;
    std::int64_t hour;
    std::int64_t minute;
    Language language;
    const char* expected;
};

// gtest finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// the case type. Without it, a failing row would be printed as raw bytes instead of its name.
void PrintTo(const TimeCase& c, std::ostream* os) {
    *os << c.name;
}

class ProfileScheduleTimeText : public ::testing::TestWithParam<TimeCase> {};

// The expected texts hold a plain space before AM or PM. Locale data may put a narrow no-break
// space there, which looks the same on screen but fails this comparison.
TEST_P(ProfileScheduleTimeText, UsesTheLocaleHourCycleWithOrdinarySpaces) {
    const auto& c = GetParam();
    EXPECT_EQ(ProfileScheduleSummaryFormatter::timeText(c.hour, c.minute, c.language), c.expected);
}

// Hour and minute are clamped separately, with no carry between them. 30:-5 becomes 23:00 and
// reads 11:00 PM, while -3:75 becomes 0:59 and reads 오전 12:59, not a time after one o'clock. The
// lambda at the end supplies the test names, which gtest requires to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileScheduleTimeText,
                         ::testing::Values(TimeCase{"EnglishMorning", 9, 5, Language::english, "9:05 AM"},
                                           TimeCase{"EnglishMidnight", 0, 0, Language::english, "12:00 AM"},
                                           TimeCase{"EnglishEvening", 23, 59, Language::english, "11:59 PM"},
                                           TimeCase{"KoreanMorning", 9, 5, Language::korean, "오전 9:05"},
                                           TimeCase{"KoreanNoon", 12, 30, Language::korean, "오후 12:30"},
                                           TimeCase{"ClampedHighHourLowMinute", 30, -5, Language::english, "11:00 PM"},
                                           TimeCase{"ClampedLowHourHighMinute", -3, 75, Language::korean,
                                                    "오전 12:59"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileScheduleSummary, NamesTheSceneAndTheTrigger) {
    // The schedule's own name, Morning, appears in neither summary. The scene's name is handed in
    // by the caller, and the display name Studio has no effect on a daily trigger.
    const ProfileSchedule daily{"s", "Morning", "work", ProfileSchedule::Daily{9, 5}, true};
    EXPECT_EQ(ProfileScheduleSummaryFormatter::summary(daily, "업무", Language::korean, "Studio"), "업무 · 오전 9:05");
    EXPECT_EQ(ProfileScheduleSummaryFormatter::summary(daily, "Work", Language::english, std::nullopt),
              "Work · 9:05 AM");

    const ProfileSchedule wake{"s", "Wake", "night", ProfileSchedule::Wake{}, true};
    EXPECT_EQ(ProfileScheduleSummaryFormatter::summary(wake, "야간", Language::korean, std::nullopt),
              "야간 · 잠자기 복귀");

    // The stored identity never reaches the text. Without a display name the summary falls back to
    // a general phrase for a saved display.
    const ProfileSchedule connected{"s", "Dock", "design", ProfileSchedule::DisplayConnected{"id"}, true};
    EXPECT_EQ(ProfileScheduleSummaryFormatter::summary(connected, "디자인", Language::korean, "Studio 27"),
              "디자인 · 화면 연결 · Studio 27");
    EXPECT_EQ(ProfileScheduleSummaryFormatter::summary(connected, "디자인", Language::korean, std::nullopt),
              "디자인 · 화면 연결 · 저장된 화면");
    // Scene and display names are the user's own and are never translated.
    const auto english =
        ProfileScheduleSummaryFormatter::summary(connected, "회의실 모드", Language::english, "사무실 모니터");
    // Only the two ends are checked here, so the English trigger text between them may change
    // freely. Searching backwards from position 0 can match only at the start, which makes this a
    // prefix test.
    EXPECT_EQ(english.rfind("회의실 모드 · ", 0), 0U) << english;
    EXPECT_TRUE(english.ends_with(" · 사무실 모니터")) << english;
}

struct LabelCase {
    const char* name;
    std::int64_t count;
    Language language;
    const char* expected;
};

void PrintTo(const LabelCase& c, std::ostream* os) {
    *os << c.name;
}

class ProfileScheduleProblemLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(ProfileScheduleProblemLabel, ChoosesItsTextByLanguage) {
    const auto& c = GetParam();
    EXPECT_EQ(ProfileScheduleProblemFormatter::label(c.count, c.language), c.expected);
}

// English takes the singular verb for exactly 1, so 0 reads like 3: "0 need attention". Korean
// uses one form for both counts tested.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileScheduleProblemLabel,
                         ::testing::Values(LabelCase{"EnglishOne", 1, Language::english, "1 needs attention"},
                                           LabelCase{"EnglishThree", 3, Language::english, "3 need attention"},
                                           LabelCase{"EnglishZero", 0, Language::english, "0 need attention"},
                                           LabelCase{"KoreanOne", 1, Language::korean, "1개 확인 필요"},
                                           LabelCase{"KoreanTwelve", 12, Language::korean, "12개 확인 필요"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ulvo
