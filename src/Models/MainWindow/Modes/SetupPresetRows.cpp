/*
 * Builds the texts and button layout of a saved desk setup's row, and decides whether a new setup
 * may be saved. The subtitle combines totals counted from the preset with the number of mode
 * changes ChangePlanBuilder finds against the visible displays, so it can change while the preset
 * stays the same. The functions keep no state.
 */
#include "Models/MainWindow/Modes/SetupPresetRows.h"

#include "Models/ChangePlans/DeskSetupChangePlan.h"
#include "Models/MainWindow/Modes/ModesRenameDrafts.h"

namespace ulvo {

// Only a count of exactly 1 takes the English singular, so 0 gives "0 displays"; Korean needs no
// plural form.
std::string setupPresetDisplayCountText(std::size_t count, Language language) {
    if (language == Language::english) {
        return std::to_string(count) + (count == 1 ? " display" : " displays");
    }
    return std::to_string(count) + "개 디스플레이";
}

std::string setupPresetSubtitle(const DisplaySetupPreset& preset, const std::vector<DisplaySnapshot>& visibleDisplays,
                                Language language) {
    const std::size_t targets = preset.targets.size();
    // These two totals are used by the English text only; the Korean text takes its wording from
    // the preset's own labels.
    std::size_t withMode = 0;
    std::size_t hardwareSteps = 0;
    for (const auto& target : preset.targets) {
        if (target.mode) ++withMode;
        hardwareSteps += target.hardwareActions.size();
    }
    const std::size_t changes = ChangePlanBuilder::setupPresetExecutableModeChanges(preset, visibleDisplays).size();
    if (language == Language::english) {
        // The layout figure is simply the number of targets. Two targets, one with a mode and
        // three device steps in all, give "2 displays · resolution/refresh rate: 1 · layout: 2 ·
        // device info: 3", followed by the part on changes.
        std::string text = setupPresetDisplayCountText(targets, language) +
                           " · resolution/refresh rate: " + std::to_string(withMode) +
                           " · layout: " + std::to_string(targets);
        if (hardwareSteps > 0) text += " · device info: " + std::to_string(hardwareSteps);
        text += changes > 0 ? " · Resolution/refresh rate: " + std::to_string(changes) + " can change after review"
                            : std::string(" · No resolution/refresh-rate changes");
        return text;
    }
    std::string text = preset.targetCountLabel() + " · " + preset.summaryLabel();
    text += changes > 0 ? " · 확인 후 해상도/주사율 " + std::to_string(changes) + "개 바꿀 수 있음"
                        : std::string(" · 바꿀 해상도/주사율 없음");
    return text;
}

// Both conditions must hold: with no visible display even a valid name is refused.
bool canSaveSetupPreset(std::string_view name, std::size_t visibleDisplayCount) {
    return canSaveNewName(name) && visibleDisplayCount > 0;
}

std::string setupPresetRowActionTitle(SetupPresetRowAction action) {
    switch (action) {
    case SetupPresetRowAction::preview: return "바뀔 내용 보기";
    case SetupPresetRowAction::rename: return "수정";
    case SetupPresetRowAction::save: return "저장";
    case SetupPresetRowAction::cancel: return "취소";
    case SetupPresetRowAction::remove: return "삭제…";
    }
    return "";
}

// In each result the first list is the direct buttons and the second the menu. Renaming replaces
// `rename` with `save` and `cancel`, while `preview` and `remove` stay reachable in every
// arrangement; a wide row leaves the menu empty.
SetupPresetRowActions setupPresetRowActions(bool isRenaming, bool isCompact) {
    using Action = SetupPresetRowAction;
    if (!isRenaming) {
        if (isCompact) return {{Action::preview}, {Action::rename, Action::remove}};
        return {{Action::preview, Action::rename, Action::remove}, {}};
    }
    if (isCompact) return {{Action::save, Action::cancel}, {Action::preview, Action::remove}};
    return {{Action::preview, Action::save, Action::cancel, Action::remove}, {}};
}

} // namespace ulvo
