#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Foundation/Date.h"

#include "Models/Schedules/ProfileSchedule.h"

namespace ulvo {

// Profile schedules: work modes applied by themselves, in software colour only, every day at a
// set local time, when the displays wake, or when a display of a given identity is connected.
// Each change publishes the list, saves it and re-arms the clock check. The display store's
// ProfileScheduler implements it. Main thread only.
class DisplayStoreScheduleOperations {
public:
    virtual ~DisplayStoreScheduleOperations() = default;

    // Adds an enabled schedule under the trimmed name. A blank name, or a work mode that is
    // missing or has hardware steps, is refused with the status line and changes nothing. The
    // trigger is kept as given (a daily time is limited where it is used).
    virtual void saveProfileSchedule(const std::string& named, const std::string& sceneID,
                                     const ProfileSchedule::Trigger& trigger) = 0;
    // Switching on needs a work mode that exists and uses software colour alone (else the status
    // line says so); switching off always works. An unknown id does nothing. No status line.
    virtual void setProfileScheduleEnabled(bool enabled, const std::string& scheduleID) = 0;
    // A daily schedule's new time, hour limited to 0...23 and minute to 0...59; its last run is
    // forgotten, so the new time may run on the same day. Other triggers and unknown ids are left
    // alone. No status line.
    virtual void setProfileScheduleTime(std::int64_t hour, std::int64_t minute, const std::string& scheduleID) = 0;
    // Removes every schedule with the schedule's id and its last run, saves and reports, also
    // when nothing matched.
    virtual void deleteProfileSchedule(const ProfileSchedule& schedule) = 0;

    // ---- What the store's other owners call ----
    // Runs the clock check every 60 s (the first one 60 s from now) exactly while an enabled
    // daily schedule exists; any earlier check is cancelled. Called after every change of the
    // schedules, at construction, by emergency recovery, reset and import.
    virtual void reconcileTimer() = 0;
    // The runs of a record just loaded, reset or imported replace the ones held.
    virtual void adoptLastRuns(std::map<std::string, Date> runs) = 0;
};

} // namespace ulvo
