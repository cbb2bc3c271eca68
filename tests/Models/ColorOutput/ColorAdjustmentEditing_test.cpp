/*
 * Checks two conversions applied to edited color values: a color temperature in kelvin becomes a
 * warmth between -1 and 1, and an edited adjustment gets its software brightness limited before it
 * is stored. Both must give a finite result for damaged input.
 */
#include "Models/ColorOutput/ColorAdjustmentEditing.h"

#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

TEST(ColorTemperatureWarmthTest, WarmAndCoolHalvesHaveTheirOwnSlopesAndEnds) {
    struct TemperatureCase {
        double kelvin;
        double warmth;
    };
    // 6500 K is neutral. The warm side spans 3800 K down to 2700, so 4600 gives 1900 / 3800 = 0.5;
    // the cool side spans 2800 K up to 9300, so 7900 gives -1400 / 2800 = -0.5. Infinite input
    // lands on the matching end, NaN on neutral.
    const std::vector<TemperatureCase> cases = {
        {1000, 1},
        {2000, 1},
        {2700, 1},
        {2701, 3799.0 / 3800},
        {4600, 0.5},
        {6500, 0},
        {7900, -0.5},
        {9300, -1},
        {9301, -1},
        {12000, -1},
        {-5, 1},
        {std::numeric_limits<double>::infinity(), -1},
        {-std::numeric_limits<double>::infinity(), 1},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& [kelvin, warmth] : cases) {
        EXPECT_DOUBLE_EQ(ColorAdjustmentEditing::warmthForColorTemperature(kelvin), warmth) << kelvin << " K";
    }
}

TEST(EditedSoftwareBrightnessTest, OnlySoftwareBrightnessIsKeptWithinItsRange) {
    struct BrightnessCase {
        double edited;
        double stored;
    };
    const std::vector<BrightnessCase> cases = {
        {0.05, 0.1},
        {0.1, 0.1},
        {0.7, 0.7},
        {1.5, 1.5},
        {2.0, 1.5},
        {-3, 0.1},
        {std::numeric_limits<double>::infinity(), 1.5},
        {std::numeric_limits<double>::quiet_NaN(), 1},
    };
    for (const auto& [edited, stored] : cases) {
        ColorAdjustment adjustment;
        adjustment.softwareBrightness = edited;
        // These three values are far from neutral on purpose, so that a change to any of them
        // shows in the comparison of the whole adjustment.
        adjustment.gamma = 5;
        adjustment.contrast = 0.01;
        adjustment.warmth = -4;
        const auto limited = ColorAdjustmentEditing::limitingSoftwareBrightness(adjustment);
        EXPECT_DOUBLE_EQ(limited.softwareBrightness, stored) << edited;
        // The table builder limits the other fields when it draws; the saved value keeps them.
        auto expected = adjustment;
        expected.softwareBrightness = limited.softwareBrightness;
        EXPECT_EQ(limited, expected) << edited;
    }
}

} // namespace
} // namespace ulvo
