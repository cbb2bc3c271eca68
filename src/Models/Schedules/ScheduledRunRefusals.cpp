/*
 * Decides whether a schedule's refused run deserves a journal entry, and writes the text that goes
 * with it. The class remembers the last journalled occasion and cause for each schedule id, while
 * the two free functions work out when a daily window closes and say when the run is tried again.
 * The closing time is passed into the detail text, where only daily schedules use it.
 */
#include "Models/Schedules/ScheduledRunRefusals.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "Models/Schedules/ProfileScheduleEvaluator.h"

namespace ulvo {

// Only the latest refusal is remembered, so causes A, B, A within one occasion are journalled
// three times, while A, A, B are journalled twice.
bool ScheduledRunRefusals::journals(const std::string& scheduleID, Date occasion, const std::string& cause) {
    const auto found = journalled_.find(scheduleID);
    if (found != journalled_.end() && found->second.occasion == occasion && found->second.cause == cause) {
        return false;
    }
    journalled_.insert_or_assign(scheduleID, Journalled{occasion, cause});
    return true;
}

void ScheduledRunRefusals::forget(const std::string& scheduleID) {
    journalled_.erase(scheduleID);
}

std::string dailyWindowCloseText(const ProfileSchedule::Daily& daily, Date occurrence, const icu::Calendar& calendar) {
    using namespace std::chrono;
    constexpr auto window = duration_cast<minutes>(ProfileScheduleEvaluator::dailyWindow).count();
    // As the trigger reads, should the calendar fail to place the moment.
    int hour = static_cast<int>(std::clamp<std::int64_t>(daily.hour, 0, 23));
    // With a window of 30 minutes, 23:45 gives minute 75, which carries into hour 24 and wraps to
    // 00:15.
    int minute = static_cast<int>(std::clamp<std::int64_t>(daily.minute, 0, 59)) + static_cast<int>(window);
    hour = (hour + minute / 60) % 24;
    minute %= 60;
    // Setting the time changes a calendar, so the work is done on a clone and the caller's stays
    // as it was.
    if (const std::unique_ptr<icu::Calendar> working(calendar.clone()); working) {
        const auto close = occurrence + ProfileScheduleEvaluator::dailyWindow;
        UErrorCode status = U_ZERO_ERROR;
        working->setTime(static_cast<UDate>(floor<milliseconds>(close.time_since_epoch()).count()), status);
        const int32_t localHour = working->get(UCAL_HOUR_OF_DAY, status);
        const int32_t localMinute = working->get(UCAL_MINUTE, status);
        // Hour and minute are replaced together or not at all, so the text never mixes the two
        // calculations.
        if (U_SUCCESS(status)) {
            hour = localHour;
            minute = localMinute;
        }
    }
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
    return text;
}

std::string scheduledRunRefusalDetail(const ProfileSchedule& schedule, const std::string& windowClose) {
    // The name is the user's own and is never translated.
    std::string text = "화면 색은 그대로 두었습니다. ‘" + schedule.name + "’ 일정은 ";
    if (std::holds_alternative<ProfileSchedule::Daily>(schedule.trigger)) {
        return text + windowClose +
               "까지 1분마다 다시 시도하며, 같은 이유로 막히는 동안에는 일지에 더 남기지 않습니다.";
    }
    if (std::holds_alternative<ProfileSchedule::Wake>(schedule.trigger)) {
        return text + "다음에 화면이 깨어날 때 다시 시도합니다.";
    }
    return text + "그 화면이 다시 연결될 때 다시 시도합니다.";
}

} // namespace ulvo
