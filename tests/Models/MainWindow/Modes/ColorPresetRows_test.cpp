/*
 * Checks the rows that colorPresetRows builds from the custom presets, the saved adjustment and
 * the language. Built-in presets come first and custom ones follow in the order given, and a row
 * is applied when its adjustment equals the saved one exactly. The tests pick rows by index and so
 * rely on that order.
 */
#include "Models/MainWindow/Modes/ColorPresetRows.h"

#include <cmath>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

DisplayPreset customPresetWith(std::string id, std::string name, ColorAdjustment adjustment) {
    return {std::move(id), std::move(name), adjustment, SavedRecordKind::custom};
}

// The neutral values (saved, or in effect because nothing is saved) mark the built-in neutral
// preset applied and only it; its button is disabled, every other row offers its preset.
TEST(ColorPresetRows, TheNeutralValuesMarkTheNeutralPresetApplied) {
    const auto rows = colorPresetRows({}, ColorAdjustment{}, Language::korean);
    ASSERT_EQ(rows.size(), DisplayPreset::builtIns().size());
    EXPECT_EQ(rows.front().preset.id, "neutral");
    EXPECT_TRUE(rows.front().isApplied);
    EXPECT_FALSE(rows.front().isApplyEnabled);
    EXPECT_EQ(rows.front().badge, "적용됨");
    EXPECT_EQ(rows.front().applyHelp, "현재 화면에 적용된 프리셋입니다.");
    for (std::size_t index = 1; index < rows.size(); ++index) {
        EXPECT_FALSE(rows[index].isApplied) << rows[index].preset.id;
        EXPECT_TRUE(rows[index].isApplyEnabled);
    }
}

TEST(ColorPresetRows, EveryPresetEqualToTheSavedValuesIsAppliedAndTheSmallestDifferenceIsNot) {
    ColorAdjustment saved;
    saved.warmth = 0.3;
    ColorAdjustment almost = saved;
    // nextafter gives the closest double above 0.3, so a comparison with any tolerance would
    // wrongly mark preset C as applied.
    almost.warmth = std::nextafter(0.3, 1.0);
    ColorAdjustment otherFilter = saved;
    otherFilter.outputFilter = OutputFilter::invert;
    const std::vector<DisplayPreset> custom{customPresetWith("a", "A", saved), customPresetWith("b", "B", saved),
                                            customPresetWith("c", "C", almost),
                                            customPresetWith("d", "D", otherFilter)};
    const auto rows = colorPresetRows(custom, saved, Language::english);
    // The number of built-ins is the index of the first custom row. A and B sit at builtIns and
    // builtIns + 1, and both are applied because equal values are not narrowed down to one match.
    const auto builtIns = DisplayPreset::builtIns().size();
    ASSERT_EQ(rows.size(), builtIns + 4);
    EXPECT_TRUE(rows[builtIns].isApplied);
    EXPECT_TRUE(rows[builtIns + 1].isApplied);
    EXPECT_FALSE(rows[builtIns + 2].isApplied);
    EXPECT_FALSE(rows[builtIns + 3].isApplied);
    EXPECT_FALSE(rows[0].isApplied);
}

TEST(ColorPresetRows, BadgesArePickedByTheLanguageItself) {
    const ColorAdjustment saved;
    ColorAdjustment other;
    // Keeps the custom preset different from the saved defaults; otherwise its badge would say
    // applied instead of custom.
    other.contrast = 1.1;
    const std::vector<DisplayPreset> custom{customPresetWith("mine", "Mine", other)};
    struct BadgeCase {
        Language language;
        std::size_t row;
        const char* badge;
    };
    // Row 0 is a built-in too, but the applied badge takes precedence. Row 6 is the custom preset
    // only while there are six built-ins, so adding one means changing this index here and below.
    const BadgeCase cases[] = {
        {Language::korean, 0, "적용됨"},   {Language::korean, 1, "기본"},      {Language::korean, 6, "사용자"},
        {Language::english, 0, "Applied"}, {Language::english, 1, "Built-in"}, {Language::english, 6, "Custom"},
    };
    for (const auto& item : cases) {
        const auto rows = colorPresetRows(custom, saved, item.language);
        ASSERT_GT(rows.size(), item.row);
        EXPECT_EQ(rows[item.row].badge, item.badge) << item.row;
    }
    const auto korean = colorPresetRows(custom, saved, Language::korean);
    EXPECT_EQ(korean[1].name, "코딩");
    EXPECT_EQ(korean[6].name, "Mine") << "a name the user gave is shown as stored";
    EXPECT_TRUE(korean[6].hasMenu);
}

} // namespace
} // namespace ulvo
