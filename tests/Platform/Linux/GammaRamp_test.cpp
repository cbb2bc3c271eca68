/*
 * Checks the conversion between gamma tables of levels from 0 to 1 and 16-bit hardware ramps, in
 * both directions and across different sizes.
 */
#include "Platform/Linux/GammaRamp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace ulvo::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::FloatEq;

TEST(GammaRampTest, ConvertsLevelsToSixteenBitEntries) {
    const float table[] = {0.0f, 0.5f, 1.0f};
    // 0.5 * 65535 is 32767.5, which must round up to 32768.
    EXPECT_THAT(hardwareRamp(table, 3), ElementsAre(0, 32768, 65535));
    // Out-of-range levels are limited, not wrapped.
    const float wild[] = {-0.2f, 1.7f};
    EXPECT_THAT(hardwareRamp(wild, 2), ElementsAre(0, 65535));
}

TEST(GammaRampTest, ResamplesToTheHardwareSize) {
    const float table[] = {0.0f, 1.0f};
    // Five entries from two levels fall at quarters: 16383.75, 32767.5 and 49151.25 are rounded to
    // the nearest integer.
    EXPECT_THAT(hardwareRamp(table, 5), ElementsAre(0, 16384, 32768, 49151, 65535));
    const float curve[] = {0.0f, 0.1f, 0.4f, 0.9f, 1.0f};
    // Three entries from five levels hit levels 0, 2 and 4 exactly, so the middle one is 0.4
    // without blending.
    EXPECT_THAT(hardwareRamp(curve, 3), ElementsAre(0, std::lround(0.4 * 65535), 65535));
}

TEST(GammaRampTest, ReadsEntriesBackAsLevels) {
    const std::uint16_t ramp[] = {0, 32768, 65535};
    EXPECT_THAT(tableFromHardwareRamp(ramp, 3), ElementsAre(FloatEq(0.0f), FloatEq(32768 / 65535.0f), FloatEq(1.0f)));
    EXPECT_THAT(tableFromHardwareRamp(ramp, 2), ElementsAre(FloatEq(0.0f), FloatEq(1.0f)));

    // A table survives the round trip within one step of the hardware.
    std::vector<float> levels(256);
    for (std::size_t i = 0; i < levels.size(); ++i) levels[i] = std::pow(i / 255.0f, 2.2f);
    const auto back = tableFromHardwareRamp(hardwareRamp(levels, 256), 256);
    // Rounding to an entry is off by at most half a step, hence 0.5 / 65535.
    for (std::size_t i = 0; i < levels.size(); ++i) EXPECT_NEAR(back[i], levels[i], 0.5 / 65535) << i;
}

TEST(GammaRampTest, BuildsTheIdentityRamp) {
    EXPECT_THAT(identityHardwareRamp(2), ElementsAre(0, 65535));
    EXPECT_THAT(identityHardwareRamp(4), ElementsAre(0, 21845, 43690, 65535));
    EXPECT_EQ(identityHardwareRamp(256)[128], std::lround(128 / 255.0 * 65535));
}

} // namespace
} // namespace ulvo::platform
