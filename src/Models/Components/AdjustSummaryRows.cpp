/*
 * Prepares the texts and values for the summary rows about adjustments: monitor control status,
 * the upcoming work modes and the two ends of the daily schedule. Both schedule builders skip
 * disabled entries and share one way of naming a work mode, but the summary keeps the caller's
 * order while the endpoints are sorted by time.
 */
#include "Models/Components/AdjustSummaryRows.h"

#include <algorithm>

#include "Models/RecoveryJournal/RecoveryJournalDateFormat.h"
#include "Models/Schedules/ProfileScheduleSummaryFormatter.h"

namespace ulvo {

namespace {

// Falls back to the schedule's own name when no lookup was supplied or the lookup has no name. The
// first test matters because calling an empty std::function throws.
std::string adjustScheduleSceneName(const ProfileSchedule& schedule, const SceneNameLookup& sceneName) {
    if (sceneName) {
        if (auto name = sceneName(schedule.sceneID)) return *name;
    }
    return schedule.name;
}

} // namespace

AdjustStatusLine AdjustStatusLine::make(bool respondsToMonitorControls, const std::optional<Date>& lastAppliedAt,
                                        Language language, std::string_view timeZoneIdentifier) {
    AdjustStatusLine line;
    if (respondsToMonitorControls) {
        line.title = choosing(language, "모니터 직접 제어 가능", "Direct monitor control");
        line.marker = StatusMarker::confirmed;
    } else {
        line.title = choosing(language, "모니터 기능 미확인", "Monitor controls not confirmed");
        line.marker = StatusMarker::unsupported;
    }
    if (lastAppliedAt) {
        // The journal's fixed "HH:mm" pattern: 24-hour ASCII digits in any locale.
        line.detail = std::string(choosing(language, "마지막 적용 ", "last applied ")) +
                      formatRecoveryJournalTime(*lastAppliedAt, timeZoneIdentifier);
    }
    return line;
}

AdjustScheduleSummary AdjustScheduleSummary::make(const std::vector<ProfileSchedule>& schedules,
                                                  const SceneNameLookup& sceneName, Language language) {
    AdjustScheduleSummary summary;
    summary.title = choosing(language, "프로파일 스케줄", "Profile schedule");
    // Holds pointers into the caller's vector, which stays unchanged for the whole call, so no
    // schedule is copied.
    std::vector<const ProfileSchedule*> enabled;
    for (const auto& schedule : schedules) {
        if (schedule.isEnabled) enabled.push_back(&schedule);
    }
    if (enabled.empty()) {
        summary.detail = choosing(language, "정해 둔 시간에 실행할 작업 모드가 없습니다", "No work mode is scheduled");
        summary.isEmpty = true;
        return summary;
    }
    // First means first in the caller's order, not the earliest in the day.
    const auto& first = *enabled.front();
    std::string line = ProfileScheduleSummaryFormatter::summary(first, adjustScheduleSceneName(first, sceneName),
                                                                language, std::nullopt);
    // The named schedule is not counted among the rest: three enabled schedules end in " and 2
    // more" in English, and a single one gets no addition.
    if (enabled.size() > 1) {
        const auto more = std::to_string(enabled.size() - 1);
        line += language == Language::english ? " and " + more + " more" : " 외 " + more + "개";
    }
    summary.detail = std::move(line);
    summary.isEmpty = false;
    return summary;
}

std::optional<AdjustScheduleEndpoints> AdjustScheduleEndpoints::make(const std::vector<ProfileSchedule>& schedules,
                                                                     const SceneNameLookup& sceneName) {
    std::vector<Endpoint> endpoints;
    for (const auto& schedule : schedules) {
        if (!schedule.isEnabled) continue;
        const auto* daily = std::get_if<ProfileSchedule::Daily>(&schedule.trigger);
        // Schedules with another kind of trigger have no daily hour and minute to compare, so they
        // are left out.
        if (daily == nullptr) continue;
        endpoints.push_back({schedule.id, daily->hour, daily->minute, adjustScheduleSceneName(schedule, sceneName)});
    }
    if (endpoints.size() < 2) return std::nullopt;
    // Compares the hour first and the minute only on equal hours: 22:00, 07:30 and 07:00 give
    // 07:00 as the start and 22:00 as the end. Stability keeps schedules with equal times in the
    // order they were given.
    std::stable_sort(endpoints.begin(), endpoints.end(), [](const Endpoint& left, const Endpoint& right) {
        return left.hour != right.hour ? left.hour < right.hour : left.minute < right.minute;
    });
    // At least two entries exist by now, so equal IDs at both ends mean the same ID was listed
    // more than once.
    if (endpoints.front().scheduleID == endpoints.back().scheduleID) return std::nullopt;
    return AdjustScheduleEndpoints{endpoints.front(), endpoints.back()};
}

} // namespace ulvo
