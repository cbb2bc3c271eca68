/*
 * Runs a list of mode switches as all or nothing, as far as the displays allow, and words the
 * outcome. Switches that succeed collect in a local list; the first failure ends the pass and
 * sends that list through the undo walk, which sorts each entry into rolled back or still applied.
 * The status text then reads only the finished result.
 */
#include "Models/DeskSetups/DisplaySetupPresetApplyResult.h"

#include <cstddef>

namespace ulvo {

DisplaySetupPresetApplyResult applyingDisplaySetupPresetModeChanges(
    const std::vector<DisplaySetupPresetModeChange>& changes, const DisplaySetupPresetModeSwitch& switchMode) {
    DisplaySetupPresetApplyResult result;
    std::vector<DisplaySetupPresetModeChange> made;
    for (const auto& change : changes) {
        if (auto failure = switchMode(change.mode, change.displayID)) {
            result.failures.push_back({change.id, change, std::move(*failure)});
            break;
        }
        made.push_back(change);
    }
    // Nothing failed, which includes an empty list of changes, so everything made is in effect.
    if (result.failures.empty()) {
        result.appliedChanges = std::move(made);
        return result;
    }

    // Undone by position rather than by id, so that two switches carrying the same id (a setup
    // file edited by hand) cannot hide a display that was never restored.
    std::vector<bool> undone(made.size(), false);
    // The index is tested before it is decremented, so three switches are undone as 2, 1, 0 and an
    // empty list skips the loop without wrapping the unsigned index.
    for (std::size_t index = made.size(); index-- > 0;) {
        const auto& change = made[index];
        if (auto failure = switchMode(change.rollbackMode, change.displayID)) {
            result.rollbackFailures.push_back({change.id, change, std::move(*failure)});
        } else {
            undone[index] = true;
            result.rolledBackChanges.push_back(change);
        }
    }
    // Walking forward again puts the switches still in effect back in the order they were made.
    for (std::size_t index = 0; index < made.size(); ++index) {
        if (!undone[index]) {
            result.appliedChanges.push_back(std::move(made[index]));
        }
    }
    return result;
}

namespace DisplaySetupPresetApplyStatus {

std::string text(const DisplaySetupPresetApplyResult& result, const std::string& setupName, Language language) {
    const bool english = language == Language::english;
    const auto appliedCount = std::to_string(result.appliedChanges.size());
    if (result.failures.empty()) {
        return english ? "Desk Profile applied: " + setupName + " (resolution/refresh rate: " + appliedCount + ")"
                       : "Desk Profile 적용됨: " + setupName + " (해상도/주사율 " + appliedCount + "개)";
    }
    // After a failure, appliedChanges holds the switches that could not be undone, so its size is
    // the number of unrestored screens.
    if (!result.appliedChanges.empty()) {
        if (english) {
            return "Desk Profile failed: " + appliedCount +
                   (result.appliedChanges.size() == 1 ? " screen was not restored" : " screens were not restored");
        }
        return "Desk Profile 적용 실패: " + appliedCount + "개 화면이 복원되지 않음";
    }
    if (result.rollbackFailures.empty()) {
        return localizedString(language, "Desk Profile 적용 실패 · 이전 화면 모드로 복원됨");
    }
    return localizedString(language, "Desk Profile 적용 실패 · 일부 화면 모드 복원 실패");
}

} // namespace DisplaySetupPresetApplyStatus

} // namespace ulvo
