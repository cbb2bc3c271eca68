/*
 * Checks the half-hour start times offered for daily schedules and how a start and an end are
 * picked out of a schedule list. The name lookup is built first from custom scenes plus a
 * language, then handed to the endpoint maker, which uses it to name each endpoint. Fewer than two
 * enabled daily schedules give no endpoints, so the result has to be tested before it is read.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/MainWindow/Adjust/AdjustScheduleMenu.h"

namespace ulvo {
namespace {

// The name is built from the id, so a case can expect "schedule a" when the scene id resolves to
// nothing.
ProfileSchedule scheduleMenuDaily(std::string id, std::int64_t hour, std::int64_t minute, std::string sceneID,
                                  bool enabled = true) {
    ProfileSchedule schedule;
    schedule.id = id;
    schedule.name = "schedule " + id;
    schedule.sceneID = std::move(sceneID);
    schedule.trigger = ProfileSchedule::Daily{hour, minute};
    schedule.isEnabled = enabled;
    return schedule;
}

TEST(AdjustScheduleMenu, OffersTheFortyEightHalfHoursInOrder) {
    const auto& items = AdjustScheduleMenu::items();
    ASSERT_EQ(items.size(), 48u);
    EXPECT_EQ(items.front(), (AdjustScheduleMenu::Item{"00:00", 0, 0}));
    EXPECT_EQ(items[1], (AdjustScheduleMenu::Item{"00:30", 0, 30}));
    // Two entries per hour put 08:00 at index 8 * 2 = 16.
    EXPECT_EQ(items[16], (AdjustScheduleMenu::Item{"08:00", 8, 0}));
    EXPECT_EQ(items.back(), (AdjustScheduleMenu::Item{"23:30", 23, 30}));
    // 07:45 is not one of the 48 entries, so formatting must not depend on the half-hour grid.
    EXPECT_EQ(AdjustScheduleMenu::timeText(7, 45), "07:45");
}

TEST(AdjustScheduleMenu, EndpointsUseSceneNamesFromBuiltInsThenCustomScenes) {
    DisplayScene custom;
    custom.id = "custom-reading";
    custom.name = "Reading";
    const auto lookup = AdjustScheduleMenu::sceneNameLookup({custom}, Language::korean);
    const auto& builtIn = DisplayScene::builtIns().front();
    struct Case {
        const char* why;
        std::vector<ProfileSchedule> schedules;
        // Schedule ids of the start and the end; nullopt means no endpoints at all.
        std::optional<std::pair<std::string, std::string>> expectedIDs;
        std::string startScene;
    };
    const std::vector<Case> cases{
        {"stored 22:00 then 07:30: the earlier one starts",
         {scheduleMenuDaily("late", 22, 0, "custom-reading"), scheduleMenuDaily("early", 7, 30, builtIn.id)},
         std::pair<std::string, std::string>{"early", "late"},
         builtIn.displayName(Language::korean)},
        {"a deleted scene shows the schedule's own name",
         {scheduleMenuDaily("a", 6, 0, "gone"), scheduleMenuDaily("b", 9, 0, "custom-reading")},
         std::pair<std::string, std::string>{"a", "b"},
         "schedule a"},
        {"equal times keep store order",
         {scheduleMenuDaily("first", 8, 0, "custom-reading"), scheduleMenuDaily("second", 8, 0, "custom-reading")},
         std::pair<std::string, std::string>{"first", "second"},
         "Reading"},
        {"one enabled daily schedule has no menus",
         {scheduleMenuDaily("a", 6, 0, "x"), scheduleMenuDaily("b", 9, 0, "x", false)},
         std::nullopt,
         ""},
    };
    for (const auto& c : cases) {
        const auto endpoints = AdjustScheduleEndpoints::make(c.schedules, lookup);
        // Stops the test on a mismatch, because the lines below read both optionals.
        ASSERT_EQ(endpoints.has_value(), c.expectedIDs.has_value()) << c.why;
        if (!endpoints) continue;
        EXPECT_EQ(endpoints->start.scheduleID, c.expectedIDs->first) << c.why;
        EXPECT_EQ(endpoints->end.scheduleID, c.expectedIDs->second) << c.why;
        EXPECT_EQ(endpoints->start.sceneName, c.startScene) << c.why;
        EXPECT_EQ(AdjustScheduleMenu::accessibilityLabel("첫 실행", endpoints->start), "첫 실행 " + c.startScene);
    }
}

} // namespace
} // namespace ulvo
