/*
 * Tests which schedules are due for an event at a given moment. Times are fixed instants, and each
 * calendar is created for a named zone, so results do not depend on the machine's clock or zone.
 * Most cases run one schedule through dueSchedules with an optional last run and expect it back or
 * not; they cover daily times, daylight saving changes, and wake and connection events. Two
 * further tests use a list to check filtering and order, and check that the caller's calendar is
 * left unchanged.
 */
#include "Models/Schedules/ProfileScheduleEvaluator.h"

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace ulvo {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// Counts from UTC midnight of the date, so the result is an exact instant with no time zone
// lookup.
Date utc(int y, unsigned m, unsigned d, int hour, int minute, int second = 0) {
    return Date(sys_days(year(y) / month(m) / day(d)) + hours(hour) + minutes(minute) + seconds(second));
}

// Seoul keeps UTC+9 all year.
Date seoul(int y, unsigned m, unsigned d, int hour, int minute, int second = 0) {
    // For example, 00:10 on 4 June in Seoul is 15:10 UTC on 3 June; the subtraction crosses the
    // date line of the day by itself.
    return utc(y, m, d, hour, minute, second) - 9h;
}

std::unique_ptr<icu::Calendar> calendarIn(const char* zone) {
    UErrorCode status = U_ZERO_ERROR;
    // createInstance takes ownership of the time zone, so it must not be deleted here; the
    // calendar itself belongs to the caller.
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(icu::TimeZone::createTimeZone(zone), icu::Locale("ko_KR"), status));
    EXPECT_TRUE(U_SUCCESS(status));
    return calendar;
}

// Stored as the general event type, so the case tables can mix ticks, wakes and connections in one
// column.
const ProfileScheduleEvent tick = ProfileScheduleClockTick{};
const ProfileScheduleEvent wake = ProfileScheduleWake{};
const std::string panel = "vendor-1234-model-5678-serial-901-external";

// Carries the whole set of identities that were connected, so one event can concern several
// displays.
ProfileScheduleEvent connected(std::set<std::string> identities) {
    return ProfileScheduleDisplaysConnected{std::move(identities)};
}

// One question to the evaluator: with this trigger, in this zone, is the schedule due when the
// event arrives at now?
struct DueCase {
    const char* name;
    const char* zone;
    ProfileSchedule::Trigger trigger;
    ProfileScheduleEvent event;
    Date now;
    // nullopt means the schedule has never run, which is passed on as a missing map entry.
    std::optional<Date> lastRun;
    bool due;
};

void PrintTo(const DueCase& c, std::ostream* os) {
    *os << c.name;
}

class ProfileScheduleDue : public ::testing::TestWithParam<DueCase> {};

TEST_P(ProfileScheduleDue, OnAFixedCalendarAndZone) {
    const auto& c = GetParam();
    // The id "S" is also the key for the last run below; the two must match or the earlier run
    // would be ignored. The final true enables the schedule.
    const ProfileSchedule schedule{"S", "Schedule", "work", c.trigger, true};
    std::map<std::string, Date> lastFired;
    if (c.lastRun) {
        lastFired["S"] = *c.lastRun;
    }
    const auto calendar = calendarIn(c.zone);
    const auto due = ProfileScheduleEvaluator::dueSchedules({schedule}, c.event, c.now, lastFired, *calendar);
    // Only one schedule is passed in, so the size of the result is the yes or no answer.
    EXPECT_EQ(due.size(), c.due ? 1U : 0U);
}

const ProfileSchedule::Trigger nineOClock = ProfileSchedule::Daily{9, 0};
// Late enough that its half-hour window runs past midnight, until 00:20 the next day.
const ProfileSchedule::Trigger tenToMidnight = ProfileSchedule::Daily{23, 50};

// A daily time stays due for 30 minutes, both ends included: 09:30:00 passes, 09:30:01 does not. A
// run at or after the occurrence blocks it, one at 08:59:59 does not. Shortly after midnight
// yesterday's occurrence still counts: at 00:10 the 23:50 one is 20 minutes old, at 00:30 it is 40
// and too late. Daily{30, -5} is clamped to 23:00. In the New York case, 09:00 in Seoul is 20:00
// on the day before, so nothing is due.
INSTANTIATE_TEST_SUITE_P(
    Daily, ProfileScheduleDue,
    ::testing::Values(
        DueCase{"AtTheMinute", "Asia/Seoul", nineOClock, tick, seoul(2026, 6, 3, 9, 0, 0), std::nullopt, true},
        DueCase{"SecondBefore", "Asia/Seoul", nineOClock, tick, seoul(2026, 6, 3, 8, 59, 59), std::nullopt, false},
        DueCase{"HalfHourLater", "Asia/Seoul", nineOClock, tick, seoul(2026, 6, 3, 9, 30, 0), std::nullopt, true},
        DueCase{"SecondAfterTheWindow", "Asia/Seoul", nineOClock, tick, seoul(2026, 6, 3, 9, 30, 1), std::nullopt,
                false},
        DueCase{"AlreadyRanThisOccurrence", "Asia/Seoul", nineOClock, tick, seoul(2026, 6, 3, 9, 1),
                seoul(2026, 6, 3, 9, 0, 40), false},
        DueCase{"RanAtTheOccurrenceItself", "Asia/Seoul", nineOClock, tick, seoul(2026, 6, 3, 9, 1),
                seoul(2026, 6, 3, 9, 0, 0), false},
        DueCase{"RanYesterday", "Asia/Seoul", nineOClock, tick, seoul(2026, 6, 4, 9, 0), seoul(2026, 6, 3, 9, 0, 40),
                true},
        DueCase{"RanJustBeforeTheOccurrence", "Asia/Seoul", nineOClock, tick, seoul(2026, 6, 3, 9, 10),
                seoul(2026, 6, 3, 8, 59, 59), true},
        DueCase{"YesterdaysOccurrenceAfterMidnight", "Asia/Seoul", tenToMidnight, tick, seoul(2026, 6, 4, 0, 10),
                std::nullopt, true},
        DueCase{"YesterdaysOccurrenceTooLongAgo", "Asia/Seoul", tenToMidnight, tick, seoul(2026, 6, 4, 0, 30),
                std::nullopt, false},
        DueCase{"YesterdaysOccurrenceAcrossAMonth", "Asia/Seoul", tenToMidnight, tick, seoul(2026, 7, 1, 0, 5),
                std::nullopt, true},
        DueCase{"ClampedToElevenPm", "Asia/Seoul", ProfileSchedule::Daily{30, -5}, tick, seoul(2026, 6, 3, 23, 0),
                std::nullopt, true},
        DueCase{"ClampedNotBeforeElevenPm", "Asia/Seoul", ProfileSchedule::Daily{30, -5}, tick,
                seoul(2026, 6, 3, 22, 59), std::nullopt, false},
        DueCase{"ClockOfTheCalendarZoneCounts", "America/New_York", nineOClock, tick, seoul(2026, 6, 3, 9, 0),
                std::nullopt, false},
        DueCase{"NotOnWake", "Asia/Seoul", nineOClock, wake, seoul(2026, 6, 3, 9, 0), std::nullopt, false},
        DueCase{"NotOnConnection", "Asia/Seoul", nineOClock, connected({panel}), seoul(2026, 6, 3, 9, 0), std::nullopt,
                false}),
    [](const auto& info) { return std::string(info.param.name); });

// New York, 2026: clocks go from 02:00 EST to 03:00 EDT on 8 March (07:00 UTC) and from 02:00 EDT
// back to 01:00 EST on 1 November (06:00 UTC).
const ProfileSchedule::Trigger halfPastTwo = ProfileSchedule::Daily{2, 30};
// This time occurs twice on 1 November: at 05:30 UTC in daylight time and at 06:30 UTC in standard
// time.
const ProfileSchedule::Trigger halfPastOne = ProfileSchedule::Daily{1, 30};

// The missing 02:30 moves to 03:00 EDT, which is 07:00 UTC, and the half-hour window starts there,
// so 07:30:00 is the last due second. Of the repeated 01:30 only the first pass counts: at 06:30
// UTC it is already an hour old, so it is not due even without an earlier run. In the last case
// 23:50 EST on 7 March is 04:50 UTC on the 8th, 20 minutes before the tick.
INSTANTIATE_TEST_SUITE_P(DaylightSaving, ProfileScheduleDue,
                         ::testing::Values(DueCase{"SkippedTimeNotBeforeTheGap", "America/New_York", halfPastTwo, tick,
                                                   utc(2026, 3, 8, 6, 59), std::nullopt, false},
                                           DueCase{"SkippedTimeOccursAtTheFirstValidMinute", "America/New_York",
                                                   halfPastTwo, tick, utc(2026, 3, 8, 7, 0), std::nullopt, true},
                                           DueCase{"SkippedTimeWindowRunsFromThere", "America/New_York", halfPastTwo,
                                                   tick, utc(2026, 3, 8, 7, 30), std::nullopt, true},
                                           DueCase{"SkippedTimeWindowEnds", "America/New_York", halfPastTwo, tick,
                                                   utc(2026, 3, 8, 7, 30, 1), std::nullopt, false},
                                           DueCase{"SkippedTimeRunsOnlyOnce", "America/New_York", halfPastTwo, tick,
                                                   utc(2026, 3, 8, 7, 5), utc(2026, 3, 8, 7, 0), false},
                                           DueCase{"NextDayIsOrdinaryAgain", "America/New_York", halfPastTwo, tick,
                                                   utc(2026, 3, 9, 6, 30), utc(2026, 3, 8, 7, 0), true},
                                           DueCase{"RepeatedTimeFirstPass", "America/New_York", halfPastOne, tick,
                                                   utc(2026, 11, 1, 5, 30), std::nullopt, true},
                                           DueCase{"RepeatedTimeSecondPassAfterARun", "America/New_York", halfPastOne,
                                                   tick, utc(2026, 11, 1, 6, 30), utc(2026, 11, 1, 5, 30), false},
                                           DueCase{"RepeatedTimeSecondPassWithoutARun", "America/New_York", halfPastOne,
                                                   tick, utc(2026, 11, 1, 6, 30), std::nullopt, false},
                                           DueCase{"DayAfterTheLongDay", "America/New_York", halfPastOne, tick,
                                                   utc(2026, 11, 2, 6, 30), utc(2026, 11, 1, 5, 30), true},
                                           DueCase{"YesterdayAcrossTheShortNight", "America/New_York", tenToMidnight,
                                                   tick, utc(2026, 3, 8, 5, 10), std::nullopt, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Wake and connection schedules have no window. They fire on their own kind of event unless the
// last run was under 30 seconds ago: 29 seconds blocks, exactly 30 does not. A connection schedule
// also needs its identity in the event's set, compared character for character, so a trailing
// space is enough to miss.
INSTANTIATE_TEST_SUITE_P(
    Events, ProfileScheduleDue,
    ::testing::Values(DueCase{"WakeNeverRan", "Asia/Seoul", ProfileSchedule::Wake{}, wake, seoul(2026, 6, 3, 7, 0),
                              std::nullopt, true},
                      DueCase{"WakeRan29SecondsAgo", "Asia/Seoul", ProfileSchedule::Wake{}, wake,
                              seoul(2026, 6, 3, 7, 0, 29), seoul(2026, 6, 3, 7, 0, 0), false},
                      DueCase{"WakeRan30SecondsAgo", "Asia/Seoul", ProfileSchedule::Wake{}, wake,
                              seoul(2026, 6, 3, 7, 0, 30), seoul(2026, 6, 3, 7, 0, 0), true},
                      DueCase{"WakeNotOnATick", "Asia/Seoul", ProfileSchedule::Wake{}, tick, seoul(2026, 6, 3, 7, 0),
                              std::nullopt, false},
                      DueCase{"ConnectedItsDisplay", "Asia/Seoul", ProfileSchedule::DisplayConnected{panel},
                              connected({"other", panel}), seoul(2026, 6, 3, 7, 0), std::nullopt, true},
                      DueCase{"ConnectedEmptySet", "Asia/Seoul", ProfileSchedule::DisplayConnected{panel},
                              connected({}), seoul(2026, 6, 3, 7, 0), std::nullopt, false},
                      DueCase{"ConnectedOtherDisplay", "Asia/Seoul", ProfileSchedule::DisplayConnected{panel},
                              connected({"vendor-1234-model-5678-serial-902-external"}), seoul(2026, 6, 3, 7, 0),
                              std::nullopt, false},
                      DueCase{"ConnectedComparedExactly", "Asia/Seoul", ProfileSchedule::DisplayConnected{panel},
                              connected({panel + " "}), seoul(2026, 6, 3, 7, 0), std::nullopt, false},
                      DueCase{"ConnectedRan29SecondsAgo", "Asia/Seoul", ProfileSchedule::DisplayConnected{panel},
                              connected({panel}), seoul(2026, 6, 3, 7, 0, 29), seoul(2026, 6, 3, 7, 0, 0), false},
                      DueCase{"ConnectedRan30SecondsAgo", "Asia/Seoul", ProfileSchedule::DisplayConnected{panel},
                              connected({panel}), seoul(2026, 6, 3, 7, 0, 30), seoul(2026, 6, 3, 7, 0, 0), true},
                      DueCase{"ConnectedNotOnWake", "Asia/Seoul", ProfileSchedule::DisplayConnected{panel}, wake,
                              seoul(2026, 6, 3, 7, 0), std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The wake schedules surround the daily one and differ in a single respect each, so a wrong result
// points to the rule that broke.
TEST(ProfileScheduleDueList, SkipsDisabledSchedulesAndKeepsListOrder) {
    const std::vector<ProfileSchedule> schedules{
        {"wake-late", "Wake", "night", ProfileSchedule::Wake{}, true},
        {"daily", "Morning", "work", ProfileSchedule::Daily{9, 0}, true},
        {"wake-off", "Wake off", "work", ProfileSchedule::Wake{}, false},
        {"wake-early", "Wake again", "design", ProfileSchedule::Wake{}, true},
        {"wake-recent", "Wake recent", "design", ProfileSchedule::Wake{}, true},
    };
    const auto now = seoul(2026, 6, 3, 9, 5);
    // wake-recent is inside the 30-second limit. wake-off ran an hour ago, well outside it, so
    // only its disabled flag can keep it out.
    const std::map<std::string, Date> lastFired{{"wake-recent", now - 10s}, {"wake-off", now - 1h}};
    const auto calendar = calendarIn("Asia/Seoul");

    const auto dueOnWake = ProfileScheduleEvaluator::dueSchedules(schedules, wake, now, lastFired, *calendar);
    // Indexes 0 and 3 remain, in list order and not sorted by id: "wake-late" comes before
    // "wake-early".
    ASSERT_EQ(dueOnWake.size(), 2U);
    EXPECT_EQ(dueOnWake[0], schedules[0]);
    EXPECT_EQ(dueOnWake[1], schedules[3]);

    // At 09:05 the 09:00 schedule is five minutes into its window; the wake schedules must ignore
    // a tick.
    const auto dueOnTick = ProfileScheduleEvaluator::dueSchedules(schedules, tick, now, lastFired, *calendar);
    ASSERT_EQ(dueOnTick.size(), 1U);
    EXPECT_EQ(dueOnTick[0].id, "daily");

    auto allOff = schedules;
    for (auto& schedule : allOff) {
        schedule.isEnabled = false;
    }
    // The empty run history rules out the repeat limit as a reason, so isEnabled alone has to give
    // the empty result.
    EXPECT_TRUE(ProfileScheduleEvaluator::dueSchedules(allOff, wake, now, {}, *calendar).empty());
}

// The evaluator needs its own time and wall-time settings for the calculation, but the calendar is
// passed by reference, so any change it made there would show afterwards.
TEST(ProfileScheduleDueList, LeavesTheCallersCalendarAlone) {
    const auto calendar = calendarIn("America/New_York");
    // With this option ICU would read the missing 02:30 as 03:30 EDT, or 07:30 UTC. The schedule
    // is expected to be due at 07:10 UTC, so the evaluator must not take over the caller's
    // setting.
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
    UErrorCode status = U_ZERO_ERROR;
    // The epoch is far from the date evaluated below, so a time left behind by the evaluation
    // would be noticed.
    calendar->setTime(0, status);
    const std::vector<ProfileSchedule> schedules{{"d", "D", "work", ProfileSchedule::Daily{2, 30}, true}};
    EXPECT_EQ(ProfileScheduleEvaluator::dueSchedules(schedules, tick, utc(2026, 3, 8, 7, 10), {}, *calendar).size(),
              1U);
    EXPECT_EQ(calendar->getTime(status), 0);
    EXPECT_EQ(calendar->getSkippedWallTimeOption(), UCAL_WALLTIME_LAST);
}

} // namespace
} // namespace ulvo
