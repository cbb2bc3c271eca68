// Profile schedules: work modes applied by themselves every day at a set time, when the displays
// wake or when a given display is connected; and the one way a work mode reaches every visible
// display, which the schedules share with the scene hot keys and the work-mode cards. Only
// software colour is written; a work mode with recorded hardware steps is never scheduled.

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
#include "Services/DisplayStore/DisplayStore.h"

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

void DisplayStore::saveProfileSchedule(const std::string& named, const std::string& sceneID,
                                       const ProfileSchedule::Trigger& trigger) {
    const auto name = CustomRecordRules::savedName(named);
    if (!name || !ProfileScheduleRules::schedulableScene(sceneID, state_.customScenes.value())) {
        reportStatus(ProfileScheduleRules::invalidScheduleStatus);
        return;
    }
    auto schedules = state_.profileSchedules.value();
    schedules.push_back(ProfileSchedule{UUID::random().uuidString(), *name, sceneID, trigger, true});
    publishIfChanged(state_.profileSchedules, std::move(schedules));
    const bool saved = savePreferences();
    reconcileProfileScheduleTimer();
    // The name is the user's own and is never translated.
    reportSettingStatus(localizedString(language(), ProfileScheduleRules::scheduleSavedHead) + ": " + *name, saved);
}

void DisplayStore::setProfileScheduleEnabled(bool enabled, const std::string& scheduleID) {
    auto schedules = state_.profileSchedules.value();
    const auto schedule = std::find_if(schedules.begin(), schedules.end(),
                                       [&](const ProfileSchedule& candidate) { return candidate.id == scheduleID; });
    if (schedule == schedules.end()) {
        return;
    }
    // Switching off always works, so a schedule whose work mode went wrong can still be stopped.
    if (enabled && !ProfileScheduleRules::schedulableScene(schedule->sceneID, state_.customScenes.value())) {
        reportStatus(ProfileScheduleRules::unsafeSceneStatus);
        return;
    }
    schedule->isEnabled = enabled;
    publishIfChanged(state_.profileSchedules, std::move(schedules));
    savePreferences();
    reconcileProfileScheduleTimer();
}

void DisplayStore::setProfileScheduleTime(std::int64_t hour, std::int64_t minute, const std::string& scheduleID) {
    auto schedules = state_.profileSchedules.value();
    const auto schedule = std::find_if(schedules.begin(), schedules.end(),
                                       [&](const ProfileSchedule& candidate) { return candidate.id == scheduleID; });
    if (schedule == schedules.end() || !std::holds_alternative<ProfileSchedule::Daily>(schedule->trigger)) {
        return;
    }
    schedule->trigger = ProfileScheduleRules::clampedDailyTrigger(hour, minute);
    // A new time is a new occurrence: it may run on the same day as the old one did.
    internals_.profileScheduleLastFiredAtByID.erase(scheduleID);
    publishIfChanged(state_.profileSchedules, std::move(schedules));
    savePreferences();
    reconcileProfileScheduleTimer();
}

void DisplayStore::deleteProfileSchedule(const ProfileSchedule& schedule) {
    auto schedules = state_.profileSchedules.value();
    std::erase_if(schedules, [&](const ProfileSchedule& candidate) { return candidate.id == schedule.id; });
    internals_.profileScheduleLastFiredAtByID.erase(schedule.id);
    publishIfChanged(state_.profileSchedules, std::move(schedules));
    const bool saved = savePreferences();
    reconcileProfileScheduleTimer();
    reportSettingStatus(localizedString(language(), ProfileScheduleRules::scheduleDeletedHead) + ": " + schedule.name,
                        saved);
}

void DisplayStore::reconcileProfileScheduleTimer() {
    internals_.profileScheduleTimerTask.cancel();
    internals_.profileScheduleTimerTask = ScheduledTask();
    if (ProfileScheduleRules::needsClockChecks(state_.profileSchedules.value())) {
        scheduleProfileScheduleClockCheck();
    }
}

void DisplayStore::scheduleProfileScheduleClockCheck() {
    // The first check comes a full interval after the timer starts; activation covers the moment
    // the application is opened.
    internals_.profileScheduleTimerTask = postAfter(ProfileScheduleRules::clockCheckInterval, [](DisplayStore& store) {
        // The next check is armed before this one runs, so that a reconciliation during the
        // check replaces it instead of being outlived by it.
        store.scheduleProfileScheduleClockCheck();
        store.evaluateProfileSchedules(ProfileScheduleEvent{ProfileScheduleClockTick{}}, std::nullopt);
    });
}

void DisplayStore::evaluateProfileSchedules(const ProfileScheduleEvent& event, std::optional<Date> now) {
    // A copy: applying a work mode publishes and saves, and must not move the list under the loop.
    const auto schedules = state_.profileSchedules.value();
    if (!ProfileScheduleRules::hasEnabledSchedule(schedules)) {
        return;
    }
    const Date moment = now.value_or(this->now());
    const auto calendar = profileScheduleCalendar(dependencies_.profileScheduleTimeZoneID);
    if (!calendar) {
        // Without a calendar no daily time can be placed; the next check tries again.
        return;
    }
    const auto due = ProfileScheduleEvaluator::dueSchedules(schedules, event, moment,
                                                            internals_.profileScheduleLastFiredAtByID, *calendar);
    for (const auto& schedule : due) {
        // A work mode that is gone or has gained hardware steps is passed over without a word and
        // without a recorded run, so it is looked at again at every check of its window.
        const auto scene = ProfileScheduleRules::schedulableScene(schedule.sceneID, state_.customScenes.value());
        if (!scene) {
            continue;
        }
        applySceneToVisibleDisplays(*scene);
        internals_.profileScheduleLastFiredAtByID[schedule.id] = moment;
    }
    if (!due.empty()) {
        savePreferences();
    }
}

void DisplayStore::applySceneToVisibleDisplays(const DisplayScene& scene) {
    const auto displays = state_.displays.value();
    const auto resolution = automaticSceneTargets(scene, displays);
    if (!resolution.targets.empty()) {
        applySceneAdjustments(resolution.targets, scene, resolution.skippedAmbiguousCount);
        return;
    }
    if (resolution.skippedAmbiguousCount == 0) {
        reportStatus(ProfileScheduleRules::noVisibleSceneValuesStatus);
        appendRecoveryJournalEntry(QuillaneRecoveryJournalStatus::blocked,
                                   ProfileScheduleRules::visibleDisplaysJournalTitle,
                                   ProfileScheduleRules::noVisibleSceneValuesStatus,
                                   ProfileScheduleRules::noVisibleSceneValuesJournalDetail, {});
        return;
    }
    const auto text = skippedAmbiguousSceneMessage(resolution.skippedAmbiguousCount, scene, "");
    reportStatus(text);
    appendRecoveryJournalEntry(QuillaneRecoveryJournalStatus::skipped,
                               ProfileScheduleRules::visibleDisplaysJournalTitle, text,
                               ProfileScheduleRules::lookAlikesSkippedJournalDetail, recoveryJournalTargets(displays));
}

} // namespace ulvo
