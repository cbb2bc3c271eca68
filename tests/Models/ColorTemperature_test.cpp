/*
 * Checks the conversions between warmth, from -1 to 1, and colour temperature, from 9300 down to
 * 2700 kelvin, along with the texts shown for them. Neutral warmth 0 sits at 6500, and the texts
 * are rounded to the nearest hundred.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/ColorTemperature.h"

namespace ulvo {
namespace {

namespace Temperature = ColorTemperature;

TEST(ColorTemperature, WarmthReadsAsKelvinWithTwoSlopesAndClampedEnds) {
    struct Case {
        double warmth;
        double kelvin;
        const char* text;
    };
    // The warm side spans 3800 K and the cool side 2800 K: 0.5 gives 6500 - 1900 = 4600, and -0.25
    // gives 6500 + 700 = 7200. A NaN reads as neutral.
    const std::vector<Case> cases{
        {0, 6500, "6500K"},       {1, 2700, "2700K"},
        {-1, 9300, "9300K"},      {0.5, 4600, "4600K"},
        {-0.5, 7900, "7900K"},    {-0.25, 7200, "7200K"},
        {0.013, 6450.6, "6500K"}, // 6450.6 rounds up
        {5, 2700, "2700K"},       {1.4, 2700, "2700K"},
        {-3, 9300, "9300K"},      {std::numeric_limits<double>::quiet_NaN(), 6500, "6500K"},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Temperature::kelvin(c.warmth), c.kelvin, 1e-9) << c.warmth;
        EXPECT_EQ(Temperature::displayText(c.warmth), c.text) << c.warmth;
    }
}

TEST(ColorTemperature, KelvinWritesTheInverseWarmthAndClampsOutsideTheScale) {
    struct Case {
        double kelvin;
        double warmth;
    };
    // The same two spans turned round: 5000 lies 1500 below neutral, so 1500 / 3800; 8000 lies
    // 1500 above it, so -1500 / 2800.
    const std::vector<Case> cases{
        {2700, 1}, {6500, 0},   {9300, -1},  {5000, 1500.0 / 3800}, {8000, -1500.0 / 2800},
        {2000, 1}, {10000, -1}, {4600, 0.5}, {7900, -0.5},          {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_NEAR(Temperature::warmth(c.kelvin), c.warmth, 1e-12) << c.kelvin;
    // Every temperature the slider offers survives the round trip exactly enough to read back.
    for (double kelvin = 2700; kelvin <= 9300; kelvin += 100) {
        EXPECT_NEAR(Temperature::kelvin(Temperature::warmth(kelvin)), kelvin, 1e-9) << kelvin;
        // The cast drops nothing, because the loop adds whole hundreds that a double holds
        // exactly.
        EXPECT_EQ(Temperature::displayText(Temperature::warmth(kelvin)),
                  std::to_string(static_cast<int>(kelvin)) + "K");
    }
}

TEST(ColorTemperature, DraftLabelRoundsHalvesUpAndKeepsWithinTheScale) {
    struct Case {
        double kelvin;
        const char* text;
    };
    // A NaN here ends at the low end, 2700K, while displayText turns a NaN warmth into 6500K, so
    // the two cannot share one fallback.
    const std::vector<Case> cases{
        {6549, "6500K"},
        {6550, "6600K"},
        {2700, "2700K"},
        {2600, "2700K"},
        {2749, "2700K"},
        {2750, "2800K"},
        {9300, "9300K"},
        {9999, "9300K"},
        {std::numeric_limits<double>::infinity(), "9300K"},
        {std::numeric_limits<double>::quiet_NaN(), "2700K"},
    };
    for (const auto& c : cases) EXPECT_EQ(Temperature::kelvinText(c.kelvin), c.text) << c.kelvin;
}

} // namespace
} // namespace ulvo
