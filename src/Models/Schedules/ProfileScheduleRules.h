#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Models/Scenes/DisplayScene.h"
#include "Models/Schedules/ProfileSchedule.h"

namespace ulvo {

// The rules of the store's profile schedules that need nothing running: which work mode a
// schedule runs, whether it may run it, how a new time is kept in range and whether the
// once-a-minute clock check is needed at all.
namespace ProfileScheduleRules {

// Korean status texts; the two heads are followed by ": " and the schedule's name.
inline constexpr const char* invalidScheduleStatus = "자동화할 안전한 작업 모드와 이름을 확인하세요";
inline constexpr const char* unsafeSceneStatus =
    "소프트웨어 색감만 사용하는 작업 모드를 선택해야 일정을 켤 수 있습니다";
inline constexpr const char* scheduleSavedHead = "프로필 일정 저장됨";
inline constexpr const char* scheduleDeletedHead = "프로필 일정 삭제됨";

// A work mode put on every visible display (a schedule, a scene hot key, a work-mode card) that
// reached none of them: the status texts and journal details, in Korean.
inline constexpr const char* visibleDisplaysJournalTitle = "작업 모드";
inline constexpr const char* noVisibleSceneValuesStatus = "연결된 디스플레이에 적용할 작업 모드 색상값이 없습니다";
inline constexpr const char* noVisibleSceneValuesJournalDetail =
    "연결된 화면 중 이 작업 모드에 맞는 저장값을 찾지 못했습니다.";
inline constexpr const char* lookAlikesSkippedJournalDetail =
    "구분이 불확실한 화면에는 작업 모드를 자동 적용하지 않았습니다.";

// Seconds between two clock checks of the daily schedules.
inline constexpr double clockCheckInterval = 60;

// The work mode with exactly this id: the built-in ones first, then `customScenes` in order.
std::optional<DisplayScene> scene(const std::string& sceneID, const std::vector<DisplayScene>& customScenes);

// Automation writes software colour only, so a work mode that records steps on the displays'
// own hardware may not run unattended.
bool isSafeToSchedule(const DisplayScene& scene);

// The work mode a schedule may run: it exists and is safe; nothing otherwise.
std::optional<DisplayScene> schedulableScene(const std::string& sceneID, const std::vector<DisplayScene>& customScenes);

// A daily time with the hour limited to 0...23 and the minute to 0...59.
ProfileSchedule::Daily clampedDailyTrigger(std::int64_t hour, std::int64_t minute);

// True when some enabled schedule has a daily trigger: only those need the clock checks; wake and
// connection schedules are evaluated on their own events.
bool needsClockChecks(const std::vector<ProfileSchedule>& schedules);

bool hasEnabledSchedule(const std::vector<ProfileSchedule>& schedules);

} // namespace ProfileScheduleRules

} // namespace ulvo
