/*
 * These tests cover the preset and work mode rows of the menu panel. Both lists put the built-in
 * entries before the custom ones, and the other functions take those joined lists. The current
 * preset is found by comparing the saved adjustment with each preset, so no preset id is stored
 * with it, whereas the last work mode is looked up by its requested id. Titles for built-in
 * entries follow the language; custom names stay as typed.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/Panel/MenuPanelModeRows.h"

namespace ulvo {
namespace {

namespace Rows = MenuPanelModeRows;

DisplayPreset customPresetWith(std::string id, std::string name, ColorAdjustment adjustment) {
    return DisplayPreset{std::move(id), std::move(name), adjustment, DisplayPreset::Kind::custom};
}

DisplayScene customSceneWith(std::string id, std::string name, bool hardware) {
    DisplayScene scene;
    scene.id = std::move(id);
    scene.name = std::move(name);
    scene.kind = DisplayScene::Kind::custom;
    // One default-constructed action is enough, because the entry text depends only on whether the
    // scene has hardware actions.
    if (hardware) scene.hardwareActions.push_back(DisplaySceneHardwareAction{});
    return scene;
}

SceneHotKeyBinding sceneBinding(std::string key, bool enabled) {
    // The first field of the combination is 1 for each binding, so the labels in the help text can
    // differ only through the key string. Command and control print as "Super+Ctrl".
    return SceneHotKeyBinding{"b-" + key, "work", enabled,
                              HotKeyCombination{1, key, {HotKeyModifier::command, HotKeyModifier::control}}};
}

TEST(MenuPanelModeRows, TheFirstExactlyEqualPresetIsCurrent) {
    const auto& builtIns = DisplayPreset::builtIns();
    ColorAdjustment almostNeutral;
    // The smallest difference counts: 0.0001 of warmth is enough to leave the neutral preset, so
    // the comparison has no tolerance.
    almostNeutral.warmth = 0.0001;
    ColorAdjustment own;
    own.contrast = 1.3;
    // This preset holds the same values as a built-in. Since the built-in presets come first in
    // the list and the first match wins, it can never be shown as current while that built-in
    // exists.
    const auto copyOfNight = customPresetWith("c-night", "My night", builtIns[2].adjustment);
    const auto mine = customPresetWith("c-mine", "Mine", own);
    const auto presets = Rows::presetList({copyOfNight, mine});
    // The loop below relies on the list holding the built-in presets plus both custom ones. Equal
    // values must not be merged into one entry.
    ASSERT_EQ(presets.size(), builtIns.size() + 2);

    struct Case {
        const char* why;
        ColorAdjustment saved;
        std::optional<std::string> currentID;
        const char* title;
    };
    const std::vector<Case> cases{
        {"the neutral adjustment (nothing saved yet, or saved): the neutral preset", ColorAdjustment{}, "neutral",
         "기본"},
        {"a custom copy of a built-in: the built-in wins", builtIns[2].adjustment, "night", "야간"},
        {"a custom preset", own, "c-mine", "Mine"},
        {"off by 0.0001 in one field: no preset", almostNeutral, std::nullopt, "사용자 설정"},
    };
    for (const auto& c : cases) {
        const auto current = Rows::currentPreset(presets, c.saved);
        EXPECT_EQ(current ? std::optional<std::string>(current->id) : std::nullopt, c.currentID) << c.why;
        EXPECT_EQ(Rows::currentPresetTitle(presets, c.saved, Language::korean), c.title) << c.why;
        const auto entries = Rows::presetEntries(presets, c.saved, Language::korean);
        ASSERT_EQ(entries.size(), presets.size());
        // Counting the marked entries catches a second match, which the lookup of a single current
        // preset cannot show: for the night values two entries are equal, but only one may be
        // marked.
        int currentCount = 0;
        for (const auto& entry : entries) {
            if (!entry.isCurrent) continue;
            ++currentCount;
            EXPECT_EQ(entry.preset.id, c.currentID.value_or("")) << c.why;
        }
        EXPECT_EQ(currentCount, c.currentID ? 1 : 0) << "at most one entry is checked and disabled; " << c.why;
    }
    EXPECT_EQ(Rows::currentPresetTitle(presets, ColorAdjustment{}, Language::english), "Neutral");
    EXPECT_EQ(Rows::currentPresetTitle(presets, almostNeutral, Language::english), "Custom");
}

TEST(MenuPanelModeRows, WorkModeEntriesNameTheirReach) {
    // The custom scene carries a hardware action and lands last, after five built-in ones, so
    // front and back show both kinds of reach in one list.
    const auto scenes = Rows::workModeList({customSceneWith("c1", "Focus", true)});
    const auto korean = Rows::workModeEntries(scenes, Language::korean);
    ASSERT_EQ(korean.size(), 6u);
    EXPECT_EQ(korean.front().title, "업무 · 화면 색만");
    EXPECT_EQ(korean.back().title, "Focus · 모니터 설정 포함");
    const auto english = Rows::workModeEntries(scenes, Language::english);
    EXPECT_EQ(english.front().title, "Work · Screen colors only");
    EXPECT_EQ(english.back().title, "Focus · Includes monitor settings");
}

TEST(MenuPanelModeRows, LastRequestedLabelFollowsTheLanguageAndFallsBackWhenTheModeIsGone) {
    const auto scenes = Rows::workModeList({customSceneWith("c1", "Focus", false)});
    struct Case {
        std::optional<std::string> requested;
        Language language;
        std::optional<std::string> label;
    };
    // An id that finds no scene gives no label instead of a raw id. The lookup is case-sensitive:
    // "c1" is found and "C1" is not.
    const std::vector<Case> cases{
        {std::nullopt, Language::korean, std::nullopt},
        {"night", Language::korean, "마지막 요청: 야간"},
        {"night", Language::english, "Last requested: Night"},
        {"c1", Language::english, "Last requested: Focus"},
        {"C1", Language::korean, std::nullopt},
        {"deleted", Language::korean, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Rows::lastRequestedWorkModeLabel(scenes, c.requested, c.language), c.label)
            << c.requested.value_or("(none)");
    }
    // When no last request can be named, the subtitle falls back to the general reach text, so a
    // deleted mode leaves no blank line.
    EXPECT_EQ(Rows::workModeSubtitle(scenes, std::string("deleted"), Language::korean), "화면 전체 · 화면 색만");
}

TEST(MenuPanelModeRows, HotKeyHelpListsAtMostThreeEnabledKeys) {
    const auto a = sceneBinding("1", true);
    const auto b = sceneBinding("2", true);
    const auto c3 = sceneBinding("3", true);
    const auto d = sceneBinding("4", true);
    const auto off = sceneBinding("9", false);
    struct Case {
        std::vector<SceneHotKeyBinding> bindings;
        const char* expected;
    };
    // Disabled bindings are dropped before the limit of three is applied. In the last row the
    // disabled key 9 takes no place, keys 1, 2 and 3 are listed, and key 4 only adds the closing
    // word for "and others". Exactly three enabled keys get no such ending.
    const std::vector<Case> cases{
        {{}, "전역 작업 모드 단축키가 켜져 있지만 활성화된 키가 없습니다."},
        {{off}, "전역 작업 모드 단축키가 켜져 있지만 활성화된 키가 없습니다."},
        {{off, a}, "전역 작업 모드 단축키: Super+Ctrl+1"},
        {{a, b, c3}, "전역 작업 모드 단축키: Super+Ctrl+1, Super+Ctrl+2, Super+Ctrl+3"},
        {{a, off, b, c3, d}, "전역 작업 모드 단축키: Super+Ctrl+1, Super+Ctrl+2, Super+Ctrl+3 외"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Rows::sceneSwitcherHelpText(true, c.bindings, Language::korean), c.expected);
        EXPECT_EQ(Rows::sceneSwitcherHelpText(false, c.bindings, Language::korean),
                  "선택한 작업 모드는 현재 연결된 모든 화면의 앱 색감에 적용됩니다.")
            << "hot keys off: the reach sentence whatever the bindings";
    }
}

} // namespace
} // namespace ulvo
