/*
 * Checks the rules that decide whether a saved schedule can run: which scene its id leads to,
 * whether that scene may be scheduled, what a daily time is limited to, and whether a list of
 * schedules calls for clock checks. The tests pass plain values and lists to static functions, so
 * no clock or display takes part. Built-in scenes come from the rules themselves, and a test
 * supplies only the custom ones.
 */
#include "Models/Schedules/ProfileScheduleRules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

// The hardware step is the only thing that makes one of these scenes unfit for scheduling. The
// scene's kind stays at its default, which the last check of the next test relies on to tell it
// from a built-in.
DisplayScene ruleCustomScene(std::string id, bool withHardwareStep) {
    DisplayScene scene;
    scene.id = std::move(id);
    scene.name = "Own";
    scene.fallbackAdjustment = ColorAdjustment();
    if (withHardwareStep) {
        DisplaySceneHardwareAction step;
        step.id = "step";
        step.kind = DisplaySceneHardwareAction::Kind::brightness;
        step.normalizedValue = 0.4;
        scene.hardwareActions.push_back(step);
    }
    return scene;
}

TEST(ProfileScheduleRules, FindsTheWorkModeAScheduleMayRun) {
    // A custom work mode that reuses a built-in id never shadows the built-in one.
    const std::vector<DisplayScene> custom = {ruleCustomScene("own-safe", false), ruleCustomScene("own-steps", true),
                                              ruleCustomScene("night", true)};
    // Being found and being schedulable are separate answers: own-steps is found but may not be
    // scheduled. Night with a capital finds nothing, so ids are matched by exact case.
    const struct {
        const char* sceneID;
        std::optional<std::string> found;
        bool schedulable;
    } cases[] = {
        {"night", "night", true},       {"own-safe", "own-safe", true}, {"own-steps", "own-steps", false},
        {"Night", std::nullopt, false}, {"", std::nullopt, false},
    };
    for (const auto& c : cases) {
        const auto found = ProfileScheduleRules::scene(c.sceneID, custom);
        // Comparing optional ids makes a missing scene and a wrong scene both fail, and the
        // message shows which id came back.
        EXPECT_EQ(found ? std::optional<std::string>(found->id) : std::nullopt, c.found) << c.sceneID;
        EXPECT_EQ(ProfileScheduleRules::schedulableScene(c.sceneID, custom).has_value(), c.schedulable) << c.sceneID;
    }
    // The id cannot settle this, since the custom twin is also called night; the kind can. The
    // dereference relies on night being found, as the first row expects.
    EXPECT_EQ(ProfileScheduleRules::scene("night", custom)->kind, DisplayScene::Kind::builtIn);
}

TEST(ProfileScheduleRules, DailyTimesAreKeptInRange) {
    // Each part is limited on its own, so 25:70 gives 23:59 and not a time on the next day. The
    // row with the 64-bit extremes gives 0:59 and rules out a clamp that first does arithmetic
    // that could overflow.
    const struct {
        std::int64_t hour, minute, clampedHour, clampedMinute;
    } cases[] = {
        {25, 70, 23, 59}, {-3, -1, 0, 0}, {0, 0, 0, 0}, {23, 59, 23, 59}, {7, 30, 7, 30}, {INT64_MIN, INT64_MAX, 0, 59},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProfileScheduleRules::clampedDailyTrigger(c.hour, c.minute),
                  (ProfileSchedule::Daily{c.clampedHour, c.clampedMinute}))
            << c.hour << ":" << c.minute;
    }
}

TEST(ProfileScheduleRules, OnlyAnEnabledDailyScheduleNeedsTheClock) {
    const ProfileSchedule dailyOn{"a", "A", "work", ProfileSchedule::Daily{8, 0}, true};
    const ProfileSchedule dailyOff{"b", "B", "work", ProfileSchedule::Daily{8, 0}, false};
    const ProfileSchedule wakeOn{"c", "C", "work", ProfileSchedule::Wake{}, true};
    const ProfileSchedule connectedOn{"d", "D", "work", ProfileSchedule::DisplayConnected{"panel"}, true};
    // The two answers differ on purpose in the rows with an enabled wake trigger. DailyOff has a
    // schedule switched on, yet its only daily one is off, so it expects no clock checks but still
    // counts as having an enabled schedule.
    const struct {
        const char* name;
        std::vector<ProfileSchedule> schedules;
        bool needsClock;
        bool anyEnabled;
    } cases[] = {
        {"None", {}, false, false},
        {"WakeAndConnectionOnly", {wakeOn, connectedOn}, false, true},
        {"DailyOff", {dailyOff, wakeOn}, false, true},
        {"OnlyOffSchedules", {dailyOff}, false, false},
        {"DailyOnAmongOthers", {wakeOn, dailyOff, dailyOn}, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProfileScheduleRules::needsClockChecks(c.schedules), c.needsClock) << c.name;
        EXPECT_EQ(ProfileScheduleRules::hasEnabledSchedule(c.schedules), c.anyEnabled) << c.name;
    }
}

} // namespace
} // namespace ulvo
