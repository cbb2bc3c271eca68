/*
 * Decides which schedules are due for an event at a given time. One working copy of the calendar
 * serves all schedules in a call, and the daily check sets its time afresh before each use. Daily
 * schedules are compared with their latest occurrence and last run, while the others must match
 * the event and pass a short repeat guard. A calendar failure yields no value, which ends as not
 * due. The last runs are only read here, so the caller must record each run for the repeat checks
 * to work.
 */
#include "Models/Schedules/ProfileScheduleEvaluator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>

namespace ulvo::ProfileScheduleEvaluator {
namespace {

using namespace std::chrono_literals;

constexpr auto repeatGuard = 30s;

UDate udate(Date date) {
    // Rounds down even before the epoch, where a plain cast would round towards it: -0.5 ms
    // becomes -1, not 0.
    return static_cast<UDate>(std::chrono::floor<std::chrono::milliseconds>(date.time_since_epoch()).count());
}

Date dateFromUDate(UDate milliseconds) {
    // The argument must be finite, since llround has no defined result for NaN or an infinity;
    // timeOnDayOf checks this before the call.
    return Date(std::chrono::duration_cast<Date::duration>(std::chrono::milliseconds(std::llround(milliseconds))));
}

int clamped(std::int64_t value, int lowest, int highest) {
    // Clamps in 64 bits and narrows afterwards, so a stored hour of 5000000000 becomes 23 and is
    // not first cut down to some other int.
    return static_cast<int>(std::clamp<std::int64_t>(value, lowest, highest));
}

// The time `hour`:`minute`:00 on the calendar day (era, year, month, day) that holds `day`.
std::optional<Date> timeOnDayOf(icu::Calendar& calendar, UDate day, int hour, int minute) {
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(day, status);
    const int32_t era = calendar.get(UCAL_ERA, status);
    const int32_t year = calendar.get(UCAL_YEAR, status);
    const int32_t month = calendar.get(UCAL_MONTH, status);
    const int32_t dayOfMonth = calendar.get(UCAL_DATE, status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    // Drops the fields worked out from `day`, so that none of them competes with the ones set
    // below.
    calendar.clear();
    // In calendars with several eras the year number alone does not fix the year, so the era is
    // set as well.
    calendar.set(UCAL_ERA, era);
    calendar.set(UCAL_YEAR, year);
    calendar.set(UCAL_MONTH, month);
    calendar.set(UCAL_DATE, dayOfMonth);
    calendar.set(UCAL_HOUR_OF_DAY, hour);
    calendar.set(UCAL_MINUTE, minute);
    calendar.set(UCAL_SECOND, 0);
    calendar.set(UCAL_MILLISECOND, 0);
    // The fields are turned into a time only here, so this is where the options from
    // workingCalendar settle a skipped or repeated local time.
    const UDate built = calendar.getTime(status);
    if (U_FAILURE(status) || !std::isfinite(built)) {
        return std::nullopt;
    }
    return dateFromUDate(built);
}

// The latest occurrence of the daily time at or before `now`: today's, or yesterday's when
// today's is still ahead.
std::optional<Date> latestOccurrence(icu::Calendar& calendar, const ProfileSchedule::Daily& daily, Date now) {
    const int hour = clamped(daily.hour, 0, 23);
    const int minute = clamped(daily.minute, 0, 59);
    const auto today = timeOnDayOf(calendar, udate(now), hour, minute);
    if (!today) {
        return std::nullopt;
    }
    // For a daily time of 23:50 and a `now` of 00:10, today's occurrence is still ahead.
    // Yesterday's is used then, and the schedule is 20 minutes into its window.
    if (*today <= now) {
        return today;
    }
    UErrorCode status = U_ZERO_ERROR;
    // The calendar still stands at today's occurrence after timeOnDayOf, so it is put back to
    // `now` before the step.
    calendar.setTime(udate(now), status);
    // Steps by calendar date and not by 24 hours, because a day with a clock change can be 23 or
    // 25 hours long.
    calendar.add(UCAL_DATE, -1, status);
    const UDate dayBefore = calendar.getTime(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return timeOnDayOf(calendar, dayBefore, hour, minute);
}

std::optional<Date> lastRun(const std::map<std::string, Date>& lastFiredAtByID, const std::string& id) {
    const auto found = lastFiredAtByID.find(id);
    if (found == lastFiredAtByID.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool pastRepeatGuard(const std::optional<Date>& last, Date now) {
    // A schedule with no recorded run passes. After a run, 29 seconds is too soon and exactly 30
    // is enough.
    return !last || now - *last >= repeatGuard;
}

bool isDue(icu::Calendar& calendar, const ProfileSchedule& schedule, const ProfileScheduleEvent& event, Date now,
           const std::optional<Date>& last) {
    if (const auto* daily = std::get_if<ProfileSchedule::Daily>(&schedule.trigger)) {
        if (!std::holds_alternative<ProfileScheduleClockTick>(event)) {
            return false;
        }
        const auto occurrence = latestOccurrence(calendar, *daily, now);
        // A daily time of 09:00 is due from 09:00 up to and including 09:30.
        if (!occurrence || now < *occurrence || now - *occurrence > dailyWindow) {
            return false;
        }
        // A run at 09:00:05 is not before the 09:00 occurrence, so later ticks in the window are
        // refused. The next day's occurrence is later than that run and makes the schedule due
        // again.
        return !last || *last < *occurrence;
    }
    if (std::holds_alternative<ProfileSchedule::Wake>(schedule.trigger)) {
        return std::holds_alternative<ProfileScheduleWake>(event) && pastRepeatGuard(last, now);
    }
    const auto& connected = std::get<ProfileSchedule::DisplayConnected>(schedule.trigger);
    const auto* connection = std::get_if<ProfileScheduleDisplaysConnected>(&event);
    return connection != nullptr && connection->identityRawValues.count(connected.identityRawValue) > 0 &&
           pastRepeatGuard(last, now);
}

// A copy of `calendar` that places a local time that a daylight-saving change skips at the first
// valid time after the gap, and one that repeats at its first pass.
std::unique_ptr<icu::Calendar> workingCalendar(const icu::Calendar& calendar) {
    // The clone keeps the calendar's own type and time zone, and the caller's calendar stays
    // unchanged.
    std::unique_ptr<icu::Calendar> working(calendar.clone());
    if (working) {
        // The option for skipped times takes effect only in lenient mode. When clocks jump from
        // 02:00 to 03:00, a daily time of 02:30 then lands on 03:00.
        working->setLenient(true);
        working->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
        working->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    }
    return working;
}

} // namespace

std::optional<Date> latestDailyOccurrence(const ProfileSchedule::Daily& daily, Date now,
                                          const icu::Calendar& calendar) {
    const auto working = workingCalendar(calendar);
    if (!working) {
        return std::nullopt;
    }
    return latestOccurrence(*working, daily, now);
}

std::vector<ProfileSchedule> dueSchedules(const std::vector<ProfileSchedule>& schedules,
                                          const ProfileScheduleEvent& event, Date now,
                                          const std::map<std::string, Date>& lastFiredAtByID,
                                          const icu::Calendar& calendar) {
    const auto working = workingCalendar(calendar);
    std::vector<ProfileSchedule> due;
    if (!working) {
        return due;
    }
    for (const auto& schedule : schedules) {
        // A disabled schedule is dropped before any calendar work. Last runs are looked up by id,
        // so schedules with the same id would share one.
        if (schedule.isEnabled && isDue(*working, schedule, event, now, lastRun(lastFiredAtByID, schedule.id))) {
            due.push_back(schedule);
        }
    }
    return due;
}

} // namespace ulvo::ProfileScheduleEvaluator
