#pragma once

#include <set>
#include <string>
#include <variant>

namespace ulvo {

// The 60-second schedule clock or an application activation.
struct ProfileScheduleClockTick {
    bool operator==(const ProfileScheduleClockTick&) const = default;
};

// The system woke the displays.
struct ProfileScheduleWake {
    bool operator==(const ProfileScheduleWake&) const = default;
};

// Displays appeared that were not present at the previous refresh.
struct ProfileScheduleDisplaysConnected {
    std::set<std::string> identityRawValues;

    bool operator==(const ProfileScheduleDisplaysConnected&) const = default;
};

// What the store is reacting to when it asks which schedules are due.
using ProfileScheduleEvent =
    std::variant<ProfileScheduleClockTick, ProfileScheduleWake, ProfileScheduleDisplaysConnected>;

} // namespace ulvo
