/*
 * Turns the preset and scene lists, the saved adjustment and the language into menu entries and
 * row texts. `presetList` and `workModeList` put the built-in entries ahead of the custom ones,
 * and the lookups depend on that order because they take the first match. The title functions wrap
 * a lookup that may find nothing and supply the fallback text. No state is shared: each result is
 * built from the arguments and returned by value.
 */
#include "Models/Panel/MenuPanelModeRows.h"

#include <algorithm>

#include "Models/HotKeys/HotKeyCombination.h"
#include "Models/Support/ModeScope.h"

namespace ulvo::MenuPanelModeRows {

std::vector<DisplayPreset> presetList(const std::vector<DisplayPreset>& customPresets) {
    std::vector<DisplayPreset> presets = DisplayPreset::builtIns();
    presets.insert(presets.end(), customPresets.begin(), customPresets.end());
    return presets;
}

std::vector<DisplayScene> workModeList(const std::vector<DisplayScene>& customScenes) {
    std::vector<DisplayScene> scenes = DisplayScene::builtIns();
    scenes.insert(scenes.end(), customScenes.begin(), customScenes.end());
    return scenes;
}

std::optional<DisplayPreset> currentPreset(const std::vector<DisplayPreset>& presets, const ColorAdjustment& saved) {
    const auto found = std::find_if(presets.begin(), presets.end(),
                                    [&](const DisplayPreset& preset) { return preset.adjustment == saved; });
    if (found == presets.end()) return std::nullopt;
    // Returns a copy, so the result stays valid after the list it was found in is gone.
    return *found;
}

std::vector<PresetEntry> presetEntries(const std::vector<DisplayPreset>& presets, const ColorAdjustment& saved,
                                       Language language) {
    // Only the first equal preset is current: a custom copy of a built-in one stays choosable.
    const auto current = std::find_if(presets.begin(), presets.end(),
                                      [&](const DisplayPreset& preset) { return preset.adjustment == saved; });
    std::vector<PresetEntry> entries;
    entries.reserve(presets.size());
    for (auto preset = presets.begin(); preset != presets.end(); ++preset) {
        // Positions are compared here, not values: if entries 1 and 6 have equal adjustments, the
        // search stops at 1 and entry 6 stays unchecked. Without a match `current` is the end
        // position, which the loop never reaches, so no entry is checked.
        entries.push_back({*preset, preset->displayName(language), preset == current});
    }
    return entries;
}

std::string currentPresetTitle(const std::vector<DisplayPreset>& presets, const ColorAdjustment& saved,
                               Language language) {
    if (const auto current = currentPreset(presets, saved)) return current->displayName(language);
    return localizedString(language, "사용자 설정");
}

std::vector<WorkModeEntry> workModeEntries(const std::vector<DisplayScene>& scenes, Language language) {
    std::vector<WorkModeEntry> entries;
    entries.reserve(scenes.size());
    for (const auto& scene : scenes) {
        // The reach depends on one fact about the scene, whether it has any hardware action; which
        // actions they are makes no difference here.
        const auto reach = ModeScope::workModeReach(!scene.hardwareActions.empty(), language);
        entries.push_back({scene, scene.displayName(language) + " · " + reach.label});
    }
    return entries;
}

std::optional<std::string> lastRequestedWorkModeLabel(const std::vector<DisplayScene>& scenes,
                                                      const std::optional<std::string>& lastRequestedWorkModeID,
                                                      Language language) {
    if (!lastRequestedWorkModeID) return std::nullopt;
    const auto found = std::find_if(scenes.begin(), scenes.end(),
                                    [&](const DisplayScene& scene) { return scene.id == *lastRequestedWorkModeID; });
    // An id whose scene is no longer in the list gives nothing rather than a bare prefix, which
    // lets `workModeSubtitle` fall back to its fixed text.
    if (found == scenes.end()) return std::nullopt;
    return std::string(choosing(language, "마지막 요청: ", "Last requested: ")) + found->displayName(language);
}

std::string workModeSubtitle(const std::vector<DisplayScene>& scenes,
                             const std::optional<std::string>& lastRequestedWorkModeID, Language language) {
    if (auto label = lastRequestedWorkModeLabel(scenes, lastRequestedWorkModeID, language)) return *label;
    return localizedString(language, "화면 전체 · 화면 색만");
}

std::string sceneHotKeyHelpText(const std::vector<SceneHotKeyBinding>& bindings, Language language) {
    std::vector<std::string> labels;
    std::size_t enabledCount = 0;
    for (const auto& binding : bindings) {
        if (!binding.enabled) continue;
        // Counting goes on after the third label, because the suffix below needs the full number:
        // five enabled bindings give three labels and 3 < 5 adds it, while exactly three give 3 <
        // 3 and no suffix.
        ++enabledCount;
        if (labels.size() < 3) labels.push_back(binding.combination.displayLabel());
    }
    // The first enabled binding always adds a label, so an empty list means that none is enabled.
    if (labels.empty()) return localizedString(language, "전역 작업 모드 단축키가 켜져 있지만 활성화된 키가 없습니다.");
    std::string text = localizedString(language, "전역 작업 모드 단축키: ");
    for (std::size_t index = 0; index < labels.size(); ++index) {
        if (index > 0) text += ", ";
        text += labels[index];
    }
    if (labels.size() < enabledCount) text += localizedString(language, " 외");
    return text;
}

std::string sceneSwitcherHelpText(bool sceneHotKeysEnabled, const std::vector<SceneHotKeyBinding>& bindings,
                                  Language language) {
    if (sceneHotKeysEnabled) return sceneHotKeyHelpText(bindings, language);
    return localizedString(language, "선택한 작업 모드는 현재 연결된 모든 화면의 앱 색감에 적용됩니다.");
}

} // namespace ulvo::MenuPanelModeRows
