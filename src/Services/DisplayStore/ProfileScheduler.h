#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "Foundation/Date.h"
#include "Foundation/MainQueue.h"
#include "Models/Schedules/ProfileScheduleEvent.h"
#include "Models/Schedules/ScheduledRunRefusals.h"
#include "Services/DisplayStore/DisplayStoreScheduleOperations.h"

namespace ulvo {

class DisplayStoreCore;
class DisplayStorePresetOperations;
struct DisplayStoreState;

// The other owners ProfileScheduler calls.
struct ProfileSchedulerFacets {
    DisplayStorePresetOperations& presets;
};

// The display store's profile schedules: work modes applied by themselves, in software colour
// only, every day at a set local time, when the displays wake, or when a display of a given
// identity is connected. A schedule may run only a work mode without recorded hardware steps.
//
// It owns when each schedule last ran and the clock check; the list of schedules is published in
// the store's state, where the settings window reads it. Each change publishes the list, saves it
// and re-arms the clock check. Owned by the store, which it outlives never; main thread only.
class ProfileScheduler final : public DisplayStoreScheduleOperations {
public:
    ProfileScheduler(DisplayStoreCore& store, ProfileSchedulerFacets facets);
    ProfileScheduler(const ProfileScheduler&) = delete;
    ProfileScheduler& operator=(const ProfileScheduler&) = delete;
    // Cancels the clock check.
    ~ProfileScheduler() override;

    void saveProfileSchedule(const std::string& named, const std::string& sceneID,
                             const ProfileSchedule::Trigger& trigger) override;
    void setProfileScheduleEnabled(bool enabled, const std::string& scheduleID) override;
    void setProfileScheduleTime(std::int64_t hour, std::int64_t minute, const std::string& scheduleID) override;
    void deleteProfileSchedule(const ProfileSchedule& schedule) override;

    // Runs the clock check every 60 s (the first one 60 s from now) exactly while an enabled
    // daily schedule exists; any earlier check is cancelled. Called after every change of the
    // schedules, at construction, by emergency recovery, reset and import.
    void reconcileTimer() override;
    // Applies the work modes of the schedules due for `event` at `now` (the store's clock when
    // absent) in list order, records their runs and saves. A due schedule whose work mode is gone
    // or has hardware steps is skipped silently and stays due. One whose run cannot be saved stays
    // due as well; its refusal is journalled once for its occasion (a daily schedule's window)
    // and cause, saying when it is tried again, and only the status line repeats it.
    void evaluate(const ProfileScheduleEvent& event, std::optional<Date> now);

    // When each schedule last ran, by schedule id: stored with the preferences, shown nowhere.
    const std::map<std::string, Date>& lastRunsByScheduleID() const { return lastRunsByScheduleID_; }
    // The runs of a record just loaded, reset or imported replace the ones held.
    void adoptLastRuns(std::map<std::string, Date> runs) override;

private:
    void scheduleClockCheck();
    DisplayStoreState& state() const;

    DisplayStoreCore& store_;
    ProfileSchedulerFacets facets_;
    std::map<std::string, Date> lastRunsByScheduleID_;
    ScheduledRunRefusals refusedRuns_;
    ScheduledTask clockCheckTask_;
};

} // namespace ulvo
