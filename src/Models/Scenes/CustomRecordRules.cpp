#include "Models/Scenes/CustomRecordRules.h"

#include "Models/UnicodeText.h"

namespace ulvo::CustomRecordRules {

std::optional<std::string> savedName(std::string_view typed) {
    auto trimmed = unicode::trimmingWhitespaceAndNewlines(typed);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return trimmed;
}

DeletedSceneReferences disablingReferences(const std::string& deletedSceneID, std::vector<ProfileSchedule> schedules,
                                           std::vector<SceneHotKeyBinding> bindings) {
    DeletedSceneReferences result;
    for (auto& schedule : schedules) {
        if (schedule.sceneID == deletedSceneID && schedule.isEnabled) {
            schedule.isEnabled = false;
            ++result.disabledScheduleCount;
        }
    }
    for (auto& binding : bindings) {
        if (binding.sceneID == deletedSceneID && binding.enabled) {
            binding.enabled = false;
            ++result.disabledBindingCount;
        }
    }
    result.schedules = std::move(schedules);
    result.bindings = std::move(bindings);
    return result;
}

std::optional<std::string> disabledReferencesNote(const DeletedSceneReferences& references) {
    const bool schedules = references.disabledScheduleCount > 0;
    const bool bindings = references.disabledBindingCount > 0;
    if (schedules && bindings) {
        return "이 작업 모드를 쓰던 일정과 단축키를 껐습니다";
    }
    if (schedules) {
        return "이 작업 모드를 쓰던 일정을 껐습니다";
    }
    if (bindings) {
        return "이 작업 모드를 쓰던 단축키를 껐습니다";
    }
    return std::nullopt;
}

} // namespace ulvo::CustomRecordRules
