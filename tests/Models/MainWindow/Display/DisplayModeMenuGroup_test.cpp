/*
 * Checks how a flat list of display modes becomes a menu grouped by size, how chip taps and an
 * overflow menu settle on a resolution, and how the confirmation of a mode change is worded. The
 * mode in use is passed to the functions as an argument. A picked resolution is a plain label
 * string compared with other labels, and nullopt stands for no pick.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/MainWindow/Display/DisplayModeMenuGroup.h"

namespace ulvo {
namespace {

// Point size comes first, then pixel size. All four have one integer type, so a swap would compile
// and quietly change the scale: 1920 points over 3840 pixels is scale 2.
DisplayModeSnapshot modeMenuMode(std::int32_t ioID, std::int64_t width, std::int64_t height, std::int64_t pixelWidth,
                                 std::int64_t pixelHeight, double rate) {
    return DisplayModeSnapshot::make(ioID, width, height, pixelWidth, pixelHeight, rate, false);
}

TEST(DisplayModeMenuGroup, ModesGroupByPointAndPixelSizeInOrderOfFirstAppearance) {
    // Modes 1, 3 and 4 share both sizes and form one group, though mode 2 stands between them.
    // Mode 2 has the same point size but fewer pixels, so it opens a second group.
    const std::vector<DisplayModeSnapshot> modes{
        modeMenuMode(1, 1920, 1080, 3840, 2160, 60),
        modeMenuMode(2, 1920, 1080, 1920, 1080, 60),
        modeMenuMode(3, 1920, 1080, 3840, 2160, 120),
        modeMenuMode(4, 1920, 1080, 3840, 2160, 0),
    };
    const auto groups = DisplayModeMenuGroup::groupedModes(modes);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].id, "1920x1080-3840x2160");
    EXPECT_EQ(groups[0].title, "1920×1080 · 3840×2160 px");
    ASSERT_EQ(groups[0].modes.size(), 3u);
    std::vector<std::string> items;
    for (const auto& mode : groups[0].modes) items.push_back(DisplayModeMenuGroup::menuItemLabel(mode));
    // A mode without a rate is listed under its full label.
    EXPECT_EQ(items, (std::vector<std::string>{"60 Hz", "120 Hz", "1920×1080 · 3840×2160 px"}));
    EXPECT_EQ(groups[1].id, "1920x1080-1920x1080");
    // Point and pixel size are equal here, so the title gives the size once, while the id above
    // still carries both.
    EXPECT_EQ(groups[1].title, "1920×1080");
    // A group of one is a single entry labelled with the mode's full label.
    EXPECT_EQ(groups[1].modes.front().label(), "1920×1080 · 60 Hz");
}

TEST(DisplayModeMenuGroup, TheMenuOffersOnlyTheFirstFortyModesAndDisablesTheCurrentOne) {
    std::vector<DisplayModeSnapshot> modes;
    // Widths run from 800 to 840, so no two modes share a size and each forms its own group. The
    // number of groups then equals the number of modes let through: 40, ending at index 39, with
    // the mode at index 40 left out.
    for (int index = 0; index < 41; ++index)
        modes.push_back(modeMenuMode(index, 800 + index, 600, 800 + index, 600, 60));
    const auto groups = DisplayModeMenu::menuGroups(modes);
    ASSERT_EQ(groups.size(), 40u);
    EXPECT_EQ(groups.back().modes.front().id, modes[39].id);

    // An entry is disabled when it is the mode in use. When that mode is unknown nothing can be
    // ruled out, so the same entry is enabled.
    const auto current = modes[3];
    EXPECT_FALSE(DisplayModeMenu::isEntryEnabled(modes[3], current));
    EXPECT_TRUE(DisplayModeMenu::isEntryEnabled(modes[4], current));
    EXPECT_TRUE(DisplayModeMenu::isEntryEnabled(modes[3], std::nullopt));
}

TEST(DisplayModeMenuGroup, ChipTapsToggleTheSelectedChipAndPickAnyOther) {
    struct Case {
        const char* why;
        std::optional<std::string> pick;
        const char* tapped;
        std::optional<std::string> expected;
    };
    const std::string current = "1920 × 1080";
    // With no pick the current label counts as the selected chip, so tapping it leaves nullopt.
    // Once 1280 × 720 is picked, the current chip is no longer the selected one, and tapping it
    // stores its label as an explicit pick instead of clearing.
    const std::vector<Case> cases{
        {"nothing picked, tap current: stays unpicked", std::nullopt, "1920 × 1080", std::nullopt},
        {"nothing picked, tap another: picks it", std::nullopt, "1280 × 720", "1280 × 720"},
        {"tap the picked chip: clears", "1280 × 720", "1280 × 720", std::nullopt},
        {"another picked, tap current: picks the current label", "1280 × 720", "1920 × 1080", "1920 × 1080"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DisplayModeMenu::pickAfterChipTap(c.pick, current, c.tapped), c.expected) << c.why;
    }
    // This is the rule behind the first case above: without a pick, the chip shown as selected is
    // the current one.
    EXPECT_EQ(DisplayModeMenu::selectedChipLabel(std::nullopt, current), current);
}

TEST(DisplayModeMenuGroup, OverflowLabelShowsAPickFromTheOverflowOnly) {
    const std::vector<std::string> overflow{"800 × 600"};
    EXPECT_EQ(DisplayModeMenu::overflowMenuLabel("800 × 600", overflow, Language::korean), "800 × 600");
    // 1280 × 720 is not in the overflow list, so the button keeps its general text; showing the
    // pick here would suggest that it came from this menu.
    EXPECT_EQ(DisplayModeMenu::overflowMenuLabel("1280 × 720", overflow, Language::korean), "다른 해상도…");
    EXPECT_EQ(DisplayModeMenu::overflowMenuLabel(std::nullopt, overflow, Language::english), "Other resolution…");
}

// Both confirmation targets name the mode shown and the mode asked for, and the change of scale
// where the desktop shows the new mode only at another one (GNOME at scale 2 shows 1600x900 at 1).
TEST(DisplayModeMenuGroup, ConfirmationTargetsNameBothModesTheChangeOfScaleOrSayWhatIsUnknown) {
    const auto current = modeMenuMode(1, 1920, 1080, 3840, 2160, 60);
    // 59.94 is rounded to a whole number in the label, so the expected texts read 60 Hz. Equal
    // point and pixel sizes make scale 1, against 3840 / 1920 = 2 for the current mode.
    const auto unscaled = modeMenuMode(2, 2560, 1440, 2560, 1440, 59.94);
    // 2560 / 1280 is 2, the same scale as the current mode, so the text gets no scale part even
    // though the resolution differs.
    const auto sameScale = modeMenuMode(3, 1280, 720, 2560, 1440, 60);
    // 2560 / 1462 is about 1.751, shown as 1.75.
    const auto fractional = modeMenuMode(4, 1462, 822, 2560, 1440, 60);
    struct Case {
        std::optional<DisplayModeSnapshot> current;
        DisplayModeSnapshot next;
        Language language;
        // The two texts differ just when the current mode is unknown: the preview says there is no
        // information, the menu says current mode. Neither then mentions a scale, as there is no
        // old scale to compare with.
        const char* preview;
        const char* menu;
    };
    const std::vector<Case> cases{
        {current, unscaled, Language::korean, "1920×1080 · 3840×2160 px · 60 Hz → 2560×1440 · 60 Hz (스케일 2 → 1)",
         "1920×1080 · 3840×2160 px · 60 Hz → 2560×1440 · 60 Hz (스케일 2 → 1)"},
        {current, unscaled, Language::english, "1920×1080 · 3840×2160 px · 60 Hz → 2560×1440 · 60 Hz (scale 2 → 1)",
         "1920×1080 · 3840×2160 px · 60 Hz → 2560×1440 · 60 Hz (scale 2 → 1)"},
        {current, sameScale, Language::english, "1920×1080 · 3840×2160 px · 60 Hz → 1280×720 · 2560×1440 px · 60 Hz",
         "1920×1080 · 3840×2160 px · 60 Hz → 1280×720 · 2560×1440 px · 60 Hz"},
        {current, fractional, Language::korean,
         "1920×1080 · 3840×2160 px · 60 Hz → 1462×822 · 2560×1440 px · 60 Hz (스케일 2 → 1.75)",
         "1920×1080 · 3840×2160 px · 60 Hz → 1462×822 · 2560×1440 px · 60 Hz (스케일 2 → 1.75)"},
        {std::nullopt, unscaled, Language::korean, "정보 없음 → 2560×1440 · 60 Hz", "현재 모드 → 2560×1440 · 60 Hz"},
        {std::nullopt, unscaled, Language::english, "Unknown → 2560×1440 · 60 Hz", "Current mode → 2560×1440 · 60 Hz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preview);
        EXPECT_EQ(DisplayModeMenu::resolutionPreviewTarget(c.current, c.next, c.language), c.preview);
        EXPECT_EQ(DisplayModeMenu::modeMenuTarget(c.current, c.next, c.language), c.menu);
    }
}

} // namespace
} // namespace ulvo
