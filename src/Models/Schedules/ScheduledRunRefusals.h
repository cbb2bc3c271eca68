#pragma once

#include <map>
#include <string>

#include <unicode/calendar.h>

#include "Foundation/Date.h"
#include "Models/Schedules/ProfileSchedule.h"

namespace ulvo {

// Which refusals of a schedule's runs the recovery journal is told of.
//
// A run that could not be saved has not happened, so its schedule stays due: a daily one is tried
// again at every clock check of its window, once a minute for half an hour. The journal keeps
// twenty entries, and one a minute would push out every earlier one, with them what the user
// recovers from. So a schedule's refusal is journalled once for its occasion, saying when it is
// tried again; a retry that meets the same cause adds nothing (the status line still says it),
// and one that meets another cause is journalled as the new refusal it is.
class ScheduledRunRefusals {
public:
    // Whether this refusal of the schedule is to be journalled; remembered when it is. `occasion`
    // tells one window from the next: a daily schedule's occurrence, or the moment of a wake or
    // connection, each its own occasion. `cause` is the same text for the same cause met again.
    bool journals(const std::string& scheduleID, Date occasion, const std::string& cause);
    // The schedule ran, or is gone: its next refusal is a new one.
    void forget(const std::string& scheduleID);

private:
    struct Journalled {
        Date occasion;
        std::string cause;
    };
    std::map<std::string, Journalled> journalled_;
};

// The local time, as "09:30", at which the window of the daily schedule's `occurrence` closes,
// read in `calendar`'s zone.
std::string dailyWindowCloseText(const ProfileSchedule::Daily& daily, Date occurrence, const icu::Calendar& calendar);

// The detail of a refused run's journal entry, in Korean: the screens were left as they were, and
// when the schedule is tried again (a daily one until `windowClose`, the time its window closes).
std::string scheduledRunRefusalDetail(const ProfileSchedule& schedule, const std::string& windowClose);

} // namespace ulvo
