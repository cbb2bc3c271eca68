/*
 * Checks the texts and actions of one row in the list of saved display setups. setupPresetSubtitle
 * sums up what a setup stores and how many modes would change on the displays passed in.
 * setupPresetRowActions splits the row's commands between buttons and a menu by rename state and
 * width, and canSaveSetupPreset decides whether a new setup may be stored. Apart from the
 * subtitle's comparison with the displays, the results depend only on the arguments' own values.
 */
#include "Models/MainWindow/Modes/SetupPresetRows.h"

#include <gtest/gtest.h>

#include "Models/MainWindow/Modes/ModesFixtures.h"

namespace ulvo {
namespace {

using Action = SetupPresetRowAction;

// The subtitle joins counts of different origin. Modes, layouts and device info are counted from
// the saved targets, and the last part compares saved modes with the current ones.
TEST(SetupPresetSubtitle, CountsAreBuiltPerLanguageAndFollowTheVisibleDisplays) {
    const auto studio = test::modesFixtureMonitor(2, 21, test::modesFixtureWideMode());
    const auto other = test::modesFixtureMonitor(3, 22, test::modesFixtureWideMode());
    const auto wide = test::modesFixtureSavedMode(test::modesFixtureWideMode());
    const auto fullHD = test::modesFixtureSavedMode(test::modesFixtureFullHDMode());

    auto withStep = test::modesFixtureTarget(other, wide);
    DisplaySceneHardwareAction step;
    step.id = "input";
    step.kind = DisplaySceneHardwareAction::Kind::inputSource;
    // The same step twice, with one id. The expected "device info: 2" shows that steps are counted
    // one by one and not merged by id.
    withStep.hardwareActions = {step, step};

    const auto oneCurrent = test::modesFixtureSetup({test::modesFixtureTarget(studio, wide)});
    // Both monitors run the wide mode, so of the two saved modes only studio's fullHD differs,
    // which gives 2 modes stored and 1 that can change.
    const auto twoOneChange =
        test::modesFixtureSetup({test::modesFixtureTarget(studio, fullHD), test::modesFixtureTarget(other, wide)});
    // The second target has no saved mode but still counts as a display and as a layout: 2
    // displays, 1 mode, 2 layouts.
    const auto withDeviceInfo = test::modesFixtureSetup({withStep, test::modesFixtureTarget(studio, std::nullopt)});

    struct SubtitleCase {
        const DisplaySetupPreset* setup;
        Language language;
        std::string expected;
    };
    // The device info part is left out altogether when its count is zero, as the first four cases
    // show. English puts the number after a colon, Korean attaches it with a counter word, so each
    // language has its own sentence and not a translated template.
    const SubtitleCase cases[] = {
        {&oneCurrent, Language::english,
         "1 display · resolution/refresh rate: 1 · layout: 1 · No resolution/refresh-rate changes"},
        {&oneCurrent, Language::korean, "1개 디스플레이 · 해상도/주사율 1개 · 배치 1개 · 바꿀 해상도/주사율 없음"},
        {&twoOneChange, Language::english,
         "2 displays · resolution/refresh rate: 2 · layout: 2 · Resolution/refresh rate: 1 can change after review"},
        {&twoOneChange, Language::korean,
         "2개 디스플레이 · 해상도/주사율 2개 · 배치 2개 · 확인 후 해상도/주사율 1개 바꿀 수 있음"},
        {&withDeviceInfo, Language::english,
         "2 displays · resolution/refresh rate: 1 · layout: 2 · device info: 2 · No resolution/refresh-rate changes"},
        {&withDeviceInfo, Language::korean,
         "2개 디스플레이 · 해상도/주사율 1개 · 배치 2개 · 기기 정보 2개 · 바꿀 해상도/주사율 없음"},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(setupPresetSubtitle(*item.setup, {studio, other}, item.language), item.expected);
    }
    // Without the displays nothing can change.
    EXPECT_EQ(setupPresetSubtitle(twoOneChange, {}, Language::english),
              "2 displays · resolution/refresh rate: 2 · layout: 2 · No resolution/refresh-rate changes");
}

TEST(SetupPresetDisplayCount, EnglishIsSingularForOne) {
    EXPECT_EQ(setupPresetDisplayCountText(0, Language::english), "0 displays");
    EXPECT_EQ(setupPresetDisplayCountText(1, Language::english), "1 display");
    EXPECT_EQ(setupPresetDisplayCountText(3, Language::english), "3 displays");
    EXPECT_EQ(setupPresetDisplayCountText(1, Language::korean), "1개 디스플레이");
}

// The first list holds the buttons in the row, the second the entries of the more menu, and order
// matters in both. A wide row has an empty menu. A compact row keeps preview as its button until
// renaming starts, when save and cancel take the space and preview moves into the menu beside
// remove.
TEST(SetupPresetRowActions, ButtonsAndMoreMenuByRenameStateAndWidth) {
    struct ActionsCase {
        bool renaming;
        bool compact;
        SetupPresetRowActions expected;
    };
    const ActionsCase cases[] = {
        {false, false, {{Action::preview, Action::rename, Action::remove}, {}}},
        {false, true, {{Action::preview}, {Action::rename, Action::remove}}},
        {true, false, {{Action::preview, Action::save, Action::cancel, Action::remove}, {}}},
        {true, true, {{Action::save, Action::cancel}, {Action::preview, Action::remove}}},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(setupPresetRowActions(item.renaming, item.compact), item.expected) << item.renaming << item.compact;
    }
    // No language is passed, so the titles come back as Korean source text.
    EXPECT_EQ(setupPresetRowActionTitle(Action::preview), "바뀔 내용 보기");
    EXPECT_EQ(setupPresetRowActionTitle(Action::remove), "삭제…");
}

TEST(SetupPresetSave, NeedsANameAndAVisibleDisplay) {
    EXPECT_TRUE(canSaveSetupPreset("Desk", 1));
    EXPECT_FALSE(canSaveSetupPreset("Desk", 0));
    // A space and a line break count as no name, even though the string is not empty and displays
    // are present.
    EXPECT_FALSE(canSaveSetupPreset(" \n", 2));
}

} // namespace
} // namespace ulvo
