/*
 * Decides which scene a schedule may run and whether clock checks are needed. An id is looked up
 * among the built-in scenes and then the custom ones, and the scene found must pass the
 * hardware-action test before a schedule gets it. The functions keep no state of their own, and
 * the scenes they return are copies.
 */
#include "Models/Schedules/ProfileScheduleRules.h"

#include <algorithm>

namespace ulvo::ProfileScheduleRules {

std::optional<DisplayScene> scene(const std::string& sceneID, const std::vector<DisplayScene>& customScenes) {
    const auto matches = [&](const DisplayScene& candidate) { return candidate.id == sceneID; };
    const auto& builtIns = DisplayScene::builtIns();
    if (const auto found = std::find_if(builtIns.begin(), builtIns.end(), matches); found != builtIns.end()) {
        return *found;
    }
    if (const auto found = std::find_if(customScenes.begin(), customScenes.end(), matches);
        found != customScenes.end()) {
        return *found;
    }
    return std::nullopt;
}

bool isSafeToSchedule(const DisplayScene& scene) {
    return scene.hardwareActions.empty();
}

// Only the first match is tested: an unsafe built-in scene yields nothing, even if a custom scene
// with the same id is safe.
std::optional<DisplayScene> schedulableScene(const std::string& sceneID,
                                             const std::vector<DisplayScene>& customScenes) {
    auto found = scene(sceneID, customScenes);
    if (!found || !isSafeToSchedule(*found)) {
        return std::nullopt;
    }
    return found;
}

// Each part is limited alone, with no carry: 25:70 becomes 23:59, not a time on the next day.
ProfileSchedule::Daily clampedDailyTrigger(std::int64_t hour, std::int64_t minute) {
    return {std::clamp<std::int64_t>(hour, 0, 23), std::clamp<std::int64_t>(minute, 0, 59)};
}

bool needsClockChecks(const std::vector<ProfileSchedule>& schedules) {
    return std::any_of(schedules.begin(), schedules.end(), [](const ProfileSchedule& schedule) {
        return schedule.isEnabled && std::holds_alternative<ProfileSchedule::Daily>(schedule.trigger);
    });
}

bool hasEnabledSchedule(const std::vector<ProfileSchedule>& schedules) {
    return std::any_of(schedules.begin(), schedules.end(),
                       [](const ProfileSchedule& schedule) { return schedule.isEnabled; });
}

} // namespace ulvo::ProfileScheduleRules
