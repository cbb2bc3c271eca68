#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Models/ColorAdjustment.h"
#include "Models/HotKeys/SceneHotKeyBinding.h"
#include "Models/Presets/DisplayPreset.h"
#include "Models/Language.h"
#include "Models/Scenes/DisplayScene.h"

namespace ulvo {

// The panel's preset row and work-mode row: which entries their menus list, which preset the
// selected display matches now, and the texts of the rows. Recomputed at every drawing; nothing is
// cached. Texts are in the interface language.
namespace MenuPanelModeRows {

// One entry of the preset menu.
struct PresetEntry {
    DisplayPreset preset;
    std::string title;
    // The current preset carries the check mark and cannot be chosen again.
    bool isCurrent = false;

    bool operator==(const PresetEntry&) const = default;
};

// One entry of the work-mode menu: "<name> · <reach>"; none is checked or disabled.
struct WorkModeEntry {
    DisplayScene scene;
    std::string title;

    bool operator==(const WorkModeEntry&) const = default;
};

// The built-in presets in their fixed order, then the custom ones in stored order.
std::vector<DisplayPreset> presetList(const std::vector<DisplayPreset>& customPresets);
// The built-in work modes in their fixed order, then the custom ones in stored order.
std::vector<DisplayScene> workModeList(const std::vector<DisplayScene>& customScenes);

// The first preset of `presets` whose adjustment equals `saved` exactly (all eleven fields, no
// tolerance), so a built-in preset wins over a custom copy of it; nothing when none is equal.
// `saved` is what the display shows: its saved adjustment, or the neutral one when nothing is
// saved (a first run), which is the neutral preset's, so the neutral preset is current then, as
// the Modes page marks it applied.
std::optional<DisplayPreset> currentPreset(const std::vector<DisplayPreset>& presets, const ColorAdjustment& saved);

std::vector<PresetEntry> presetEntries(const std::vector<DisplayPreset>& presets, const ColorAdjustment& saved,
                                       Language language);
// The preset row's second line: the current preset's name, else "사용자 설정" (values of its own),
// in the language.
std::string currentPresetTitle(const std::vector<DisplayPreset>& presets, const ColorAdjustment& saved,
                               Language language);

std::vector<WorkModeEntry> workModeEntries(const std::vector<DisplayScene>& scenes, Language language);

// "마지막 요청: " / "Last requested: " and the name of the work mode last chosen in the panel;
// nothing when none was chosen or it has been deleted since (exact, case-sensitive id match).
std::optional<std::string> lastRequestedWorkModeLabel(const std::vector<DisplayScene>& scenes,
                                                      const std::optional<std::string>& lastRequestedWorkModeID,
                                                      Language language);
// The work-mode row's second line: the label above, or "화면 전체 · 화면 색만".
std::string workModeSubtitle(const std::vector<DisplayScene>& scenes,
                             const std::optional<std::string>& lastRequestedWorkModeID, Language language);

// With work-mode hot keys on: "전역 작업 모드 단축키: " and the labels of the first three enabled
// bindings joined with ", ", followed by " 외" when more are enabled; a sentence saying that no
// key is enabled when none is. Only the two fixed parts are localized.
std::string sceneHotKeyHelpText(const std::vector<SceneHotKeyBinding>& bindings, Language language);
// The work-mode row's hover help: the hot-key help when work-mode hot keys are on, else the reach
// sentence.
std::string sceneSwitcherHelpText(bool sceneHotKeysEnabled, const std::vector<SceneHotKeyBinding>& bindings,
                                  Language language);

} // namespace MenuPanelModeRows
} // namespace ulvo
