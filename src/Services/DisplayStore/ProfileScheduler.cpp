// Profile schedules: work modes applied by themselves every day at a set time, when the displays
// wake or when a given display is connected. Only software colour is written; a work mode with
// recorded hardware steps is never scheduled.

#include "Services/DisplayStore/ProfileScheduler.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include <unicode/calendar.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "Models/Scenes/CustomRecordRules.h"
#include "Models/Schedules/ProfileScheduleEvaluator.h"
#include "Models/Schedules/ProfileScheduleRules.h"
#include "Models/Schedules/ScheduledRunRefusals.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDependencies.h"
#include "Services/DisplayStore/DisplayStorePresetOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {

namespace {

// The calendar daily times are read in: the configured zone, else the host's zone as it is now,
// so that a change of the system's zone counts from the next check on.
std::unique_ptr<icu::Calendar> profileScheduleCalendar(const std::string& timeZoneID) {
    std::unique_ptr<icu::TimeZone> zone(timeZoneID.empty()
                                            ? icu::TimeZone::detectHostTimeZone()
                                            : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZoneID)));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(zone.release(), status));
    if (U_FAILURE(status)) {
        return nullptr;
    }
    return calendar;
}

} // namespace

ProfileScheduler::ProfileScheduler(DisplayStoreCore& store, ProfileSchedulerFacets facets)
    : store_(store), facets_(facets) {}

void ProfileScheduler::adoptLastRuns(std::map<std::string, Date> runs) {
    lastRunsByScheduleID_ = std::move(runs);
}

ProfileScheduler::~ProfileScheduler() {
    clockCheckTask_.cancel();
}

DisplayStoreState& ProfileScheduler::state() const {
    return store_.publishedState();
}

void ProfileScheduler::saveProfileSchedule(const std::string& named, const std::string& sceneID,
                                           const ProfileSchedule::Trigger& trigger) {
    const auto name = CustomRecordRules::savedName(named);
    if (!name || !ProfileScheduleRules::schedulableScene(sceneID, state().customScenes.value())) {
        store_.reportStatus(ProfileScheduleRules::invalidScheduleStatus);
        return;
    }
    auto schedules = state().profileSchedules.value();
    schedules.push_back(ProfileSchedule{UUID::random().uuidString(), *name, sceneID, trigger, true});
    store_.publishIfChanged(state().profileSchedules, std::move(schedules));
    const bool saved = store_.savePreferences();
    reconcileTimer();
    // The name is the user's own and is never translated.
    store_.reportSettingStatus(
        localizedString(store_.language(), ProfileScheduleRules::scheduleSavedHead) + ": " + *name, saved);
}

void ProfileScheduler::setProfileScheduleEnabled(bool enabled, const std::string& scheduleID) {
    auto schedules = state().profileSchedules.value();
    const auto schedule = std::find_if(schedules.begin(), schedules.end(),
                                       [&](const ProfileSchedule& candidate) { return candidate.id == scheduleID; });
    if (schedule == schedules.end()) {
        return;
    }
    // Switching off always works, so a schedule whose work mode went wrong can still be stopped.
    if (enabled && !ProfileScheduleRules::schedulableScene(schedule->sceneID, state().customScenes.value())) {
        store_.reportStatus(ProfileScheduleRules::unsafeSceneStatus);
        return;
    }
    schedule->isEnabled = enabled;
    store_.publishIfChanged(state().profileSchedules, std::move(schedules));
    store_.savePreferences();
    reconcileTimer();
}

void ProfileScheduler::setProfileScheduleTime(std::int64_t hour, std::int64_t minute, const std::string& scheduleID) {
    auto schedules = state().profileSchedules.value();
    const auto schedule = std::find_if(schedules.begin(), schedules.end(),
                                       [&](const ProfileSchedule& candidate) { return candidate.id == scheduleID; });
    if (schedule == schedules.end() || !std::holds_alternative<ProfileSchedule::Daily>(schedule->trigger)) {
        return;
    }
    schedule->trigger = ProfileScheduleRules::clampedDailyTrigger(hour, minute);
    // A new time is a new occurrence: it may run on the same day as the old one did.
    lastRunsByScheduleID_.erase(scheduleID);
    store_.publishIfChanged(state().profileSchedules, std::move(schedules));
    store_.savePreferences();
    reconcileTimer();
}

void ProfileScheduler::deleteProfileSchedule(const ProfileSchedule& schedule) {
    auto schedules = state().profileSchedules.value();
    std::erase_if(schedules, [&](const ProfileSchedule& candidate) { return candidate.id == schedule.id; });
    lastRunsByScheduleID_.erase(schedule.id);
    refusedRuns_.forget(schedule.id);
    store_.publishIfChanged(state().profileSchedules, std::move(schedules));
    const bool saved = store_.savePreferences();
    reconcileTimer();
    store_.reportSettingStatus(
        localizedString(store_.language(), ProfileScheduleRules::scheduleDeletedHead) + ": " + schedule.name, saved);
}

void ProfileScheduler::reconcileTimer() {
    clockCheckTask_.cancel();
    clockCheckTask_ = ScheduledTask();
    if (ProfileScheduleRules::needsClockChecks(state().profileSchedules.value())) {
        scheduleClockCheck();
    }
}

void ProfileScheduler::scheduleClockCheck() {
    // The first check comes a full interval after the timer starts; activation covers the moment
    // the application is opened.
    clockCheckTask_ = store_.postAfter(ProfileScheduleRules::clockCheckInterval, [this] {
        // The next check is armed before this one runs, so that a reconciliation during the
        // check replaces it instead of being outlived by it.
        scheduleClockCheck();
        evaluate(ProfileScheduleEvent{ProfileScheduleClockTick{}}, std::nullopt);
    });
}

void ProfileScheduler::evaluate(const ProfileScheduleEvent& event, std::optional<Date> now) {
    // A copy: applying a work mode publishes and saves, and must not move the list under the loop.
    const auto schedules = state().profileSchedules.value();
    if (!ProfileScheduleRules::hasEnabledSchedule(schedules)) {
        return;
    }
    const Date moment = now.value_or(store_.now());
    const auto calendar = profileScheduleCalendar(store_.dependencies().profileScheduleTimeZoneID);
    if (!calendar) {
        // Without a calendar no daily time can be placed; the next check tries again.
        return;
    }
    const auto due = ProfileScheduleEvaluator::dueSchedules(schedules, event, moment, lastRunsByScheduleID_, *calendar);
    bool anyRan = false;
    bool anyRefused = false;
    for (const auto& schedule : due) {
        // A work mode that is gone or has gained hardware steps is passed over without a word and
        // without a recorded run, so it is looked at again at every check of its window.
        const auto scene = ProfileScheduleRules::schedulableScene(schedule.sceneID, state().customScenes.value());
        if (!scene) {
            continue;
        }
        // A run whose save was refused (another process held the settings, the disk was full)
        // changed nothing: it has not run, so it gets no recorded run and the next check of its
        // window tries it again. The journal hears of it once for its occasion and cause.
        const auto refusedRunJournal = [&](const std::string& cause) -> std::optional<std::string> {
            const auto* daily = std::get_if<ProfileSchedule::Daily>(&schedule.trigger);
            const auto occurrence = daily != nullptr
                                        ? ProfileScheduleEvaluator::latestDailyOccurrence(*daily, moment, *calendar)
                                        : std::nullopt;
            const Date occasion = occurrence.value_or(moment);
            if (!refusedRuns_.journals(schedule.id, occasion, cause)) {
                return std::nullopt;
            }
            return scheduledRunRefusalDetail(
                schedule, daily != nullptr ? dailyWindowCloseText(*daily, occasion, *calendar) : std::string());
        };
        if (!facets_.presets.applyScheduledSceneToVisibleDisplays(*scene, refusedRunJournal)) {
            anyRefused = true;
            continue;
        }
        refusedRuns_.forget(schedule.id);
        lastRunsByScheduleID_[schedule.id] = moment;
        anyRan = true;
    }
    // Only refusals: there is nothing new to save, and trying would only repeat the refusal the
    // status line already shows.
    if (!due.empty() && (anyRan || !anyRefused)) {
        store_.savePreferences();
    }
}

} // namespace ulvo
