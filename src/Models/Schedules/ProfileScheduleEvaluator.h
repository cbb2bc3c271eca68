#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <unicode/calendar.h>

#include "Models/Schedules/ProfileSchedule.h"
#include "Models/Schedules/ProfileScheduleEvent.h"
#include "Foundation/Date.h"

namespace ulvo {

namespace ProfileScheduleEvaluator {

// The schedules of `schedules` that should run now, in list order. Pure: the clock is read only
// through `now`, and `calendar` (the user's calendar and time zone) is copied, never changed.
//
// A daily schedule is due on a clock tick within 30 minutes (both ends included) after its
// latest occurrence, today's or, when today's is still ahead, yesterday's; and only when it has
// not run since that occurrence. A local time that a daylight-saving change skips occurs at the
// first valid time after the gap; a local time that repeats occurs at its first pass only, so
// it runs once. A wake or display-connected schedule is due on its event (a connection only for
// its own identity) unless it ran less than 30 seconds ago.
std::vector<ProfileSchedule> dueSchedules(const std::vector<ProfileSchedule>& schedules,
                                          const ProfileScheduleEvent& event, Date now,
                                          const std::map<std::string, Date>& lastFiredAtByID,
                                          const icu::Calendar& calendar);

// How long after its time a daily schedule stays due.
inline constexpr std::chrono::seconds dailyWindow{1800};

// The occurrence of a daily time whose window `now` may lie in, as dueSchedules reads it: today's,
// or yesterday's when today's is still ahead. Nothing when the calendar builds no date.
std::optional<Date> latestDailyOccurrence(const ProfileSchedule::Daily& daily, Date now, const icu::Calendar& calendar);

} // namespace ProfileScheduleEvaluator

} // namespace ulvo
