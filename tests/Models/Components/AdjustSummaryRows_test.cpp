/*
 * Checks three summaries: a status line about monitor control and the last colour write, a
 * description of the first enabled schedule, and the start and end taken from daily schedules.
 * Each is built by a make function from plain values. Scene names come from a lookup passed in by
 * the caller, with the schedule's own name as the fallback. The helpers at the top give fixed UTC
 * times and schedules whose names and scene IDs derive from their id.
 */
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/Components/AdjustSummaryRows.h"

namespace ulvo {
namespace {

// 2026-12-12 at `hour`:`minute` UTC.
Date adjustSummaryUTC(int hour, int minute) {
    using namespace std::chrono;
    // A sys_days value counts in UTC, so neither the machine's clock nor its time zone affects the
    // result.
    return sys_days{year{2026} / December / 12} + hours{hour} + minutes{minute};
}

// The id "wake" gives the name 이름-wake and the scene scene-wake, so an expected text shows whether
// the schedule's own name or the lookup's was used.
ProfileSchedule adjustSchedule(std::string id, ProfileSchedule::Trigger trigger, bool enabled = true) {
    return ProfileSchedule{id, "이름-" + id, "scene-" + id, std::move(trigger), enabled};
}

TEST(AdjustStatusLineTest, SaysWhetherTheMonitorAnswersAndWhenColourWasLastApplied) {
    struct Case {
        bool responds;
        std::optional<Date> lastApplied;
        Language language;
        const char* title;
        std::optional<std::string> detail;
        StatusMarker marker;
    };
    const Case cases[] = {
        {true, adjustSummaryUTC(7, 5), Language::english, "Direct monitor control", "last applied 07:05",
         StatusMarker::confirmed},
        {true, adjustSummaryUTC(19, 5), Language::korean, "모니터 직접 제어 가능", "마지막 적용 19:05",
         StatusMarker::confirmed},
        {false, std::nullopt, Language::english, "Monitor controls not confirmed", std::nullopt,
         StatusMarker::unsupported},
        {false, std::nullopt, Language::korean, "모니터 기능 미확인", std::nullopt, StatusMarker::unsupported},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.title);
        // The zone is passed by name instead of being left to the machine, so 07:05 stays 07:05
        // here and moves nine hours to 16:05 for Asia/Seoul.
        const auto line = AdjustStatusLine::make(testCase.responds, testCase.lastApplied, testCase.language, "UTC");
        EXPECT_EQ(line.title, testCase.title);
        EXPECT_EQ(line.detail, testCase.detail);
        EXPECT_EQ(line.marker, testCase.marker);
    }
    // Local time of the zone shown in, 24-hour digits whatever the locale: 07:05 UTC in Seoul.
    EXPECT_EQ(AdjustStatusLine::make(true, adjustSummaryUTC(7, 5), Language::english, "Asia/Seoul").detail,
              "last applied 16:05");
}

TEST(AdjustScheduleSummaryTest, DescribesTheFirstEnabledScheduleAndCountsTheRest) {
    // Counts the calls to show that only the schedule being described is looked up, not the two
    // others that are merely counted.
    int lookups = 0;
    const SceneNameLookup names = [&lookups](const std::string& sceneID) -> std::optional<std::string> {
        ++lookups;
        if (sceneID == "scene-wake") return std::string("야간");
        return std::nullopt;
    };
    // The first entry is disabled and skipped, so the wake schedule is described and the other two
    // enabled ones give "2 more".
    const std::vector<ProfileSchedule> schedules = {
        adjustSchedule("off", ProfileSchedule::Daily{6, 0}, false),
        adjustSchedule("wake", ProfileSchedule::Wake{}),
        adjustSchedule("morning", ProfileSchedule::Daily{9, 0}),
        adjustSchedule("dock", ProfileSchedule::DisplayConnected{"id"}),
    };
    const auto korean = AdjustScheduleSummary::make(schedules, names, Language::korean);
    EXPECT_EQ(korean.title, "프로파일 스케줄");
    EXPECT_EQ(korean.detail, "야간 · 잠자기 복귀 외 2개");
    EXPECT_FALSE(korean.isEmpty);
    // Has to stay before the English call, which goes through the same counter.
    EXPECT_EQ(lookups, 1);

    const auto english = AdjustScheduleSummary::make(schedules, names, Language::english);
    EXPECT_EQ(english.title, "Profile schedule");
    EXPECT_EQ(english.detail, "야간 · Wake from sleep and 2 more");

    // Without a name from the lookup the schedule's own name is used; a connection schedule
    // names no display here.
    const auto single = AdjustScheduleSummary::make({schedules[0], schedules[3]}, names, Language::korean);
    EXPECT_EQ(single.detail, "이름-dock · 화면 연결 · 저장된 화면");
    EXPECT_EQ(AdjustScheduleSummary::make({schedules[3]}, names, Language::english).detail,
              "이름-dock · Display connected · Saved display");

    const auto none = AdjustScheduleSummary::make({schedules[0]}, names, Language::english);
    EXPECT_TRUE(none.isEmpty);
    EXPECT_EQ(none.title, "Profile schedule");
    EXPECT_EQ(none.detail, "No work mode is scheduled");
    // A null lookup is accepted here, where no schedule needs a name.
    EXPECT_EQ(AdjustScheduleSummary::make({}, nullptr, Language::korean).detail,
              "정해 둔 시간에 실행할 작업 모드가 없습니다");
}

TEST(AdjustScheduleEndpointsTest, PicksTheEarliestAndLatestEnabledDailySchedules) {
    const SceneNameLookup names = [](const std::string& sceneID) -> std::optional<std::string> {
        if (sceneID == "scene-late") return std::string("야간");
        return std::nullopt;
    };
    using Endpoint = AdjustScheduleEndpoints::Endpoint;
    struct Case {
        const char* name;
        std::vector<ProfileSchedule> schedules;
        // The expected start and end IDs in that order, or no value when the list does not give
        // two different daily schedules.
        std::optional<std::pair<std::string, std::string>> ends;
    };
    // Times are compared within one day: 6:00 is the start and 23:30 the end although they are
    // listed the other way round. 8:05 comes before 8:45, and the disabled 1:00 is ignored
    // although it is the earliest.
    const Case cases[] = {
        {"no wrap past midnight",
         {adjustSchedule("late", ProfileSchedule::Daily{23, 30}),
          adjustSchedule("early", ProfileSchedule::Daily{6, 0})},
         std::make_pair("early", "late")},
        {"same time keeps list order",
         {adjustSchedule("a", ProfileSchedule::Daily{8, 0}), adjustSchedule("b", ProfileSchedule::Daily{8, 0})},
         std::make_pair("a", "b")},
        {"minutes decide within an hour",
         {adjustSchedule("b", ProfileSchedule::Daily{8, 45}), adjustSchedule("a", ProfileSchedule::Daily{8, 5}),
          adjustSchedule("off", ProfileSchedule::Daily{1, 0}, false)},
         std::make_pair("a", "b")},
        {"one daily and one wake",
         {adjustSchedule("a", ProfileSchedule::Daily{8, 0}), adjustSchedule("w", ProfileSchedule::Wake{})},
         std::nullopt},
        {"disabled schedules never count",
         {adjustSchedule("a", ProfileSchedule::Daily{8, 0}), adjustSchedule("b", ProfileSchedule::Daily{9, 0}, false)},
         std::nullopt},
        {"one schedule listed twice is both ends",
         {adjustSchedule("a", ProfileSchedule::Daily{8, 0}), adjustSchedule("a", ProfileSchedule::Daily{8, 0})},
         std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto endpoints = AdjustScheduleEndpoints::make(testCase.schedules, names);
        // Stops the test on a mismatch; past it both sides are either set or empty, so
        // testCase.ends can be read once endpoints is known to be set.
        ASSERT_EQ(endpoints.has_value(), testCase.ends.has_value());
        if (!endpoints) continue;
        EXPECT_EQ(endpoints->start.scheduleID, testCase.ends->first);
        EXPECT_EQ(endpoints->end.scheduleID, testCase.ends->second);
    }
    // Uses the first row by index, so that row has to keep its place when the table changes.
    const auto named = AdjustScheduleEndpoints::make(cases[0].schedules, names);
    ASSERT_TRUE(named.has_value());
    // The lookup knows only scene-late, so "early" falls back to its own name.
    EXPECT_EQ(named->start, (Endpoint{"early", 6, 0, "이름-early"}));
    EXPECT_EQ(named->end, (Endpoint{"late", 23, 30, "야간"}));
}

} // namespace
} // namespace ulvo
