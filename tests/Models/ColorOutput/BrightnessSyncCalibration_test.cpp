/*
 * Checks the arithmetic that carries one display's brightness over to another with a saved offset
 * for each. The source is limited to 0 to 1, its own offset is subtracted, the target's offset is
 * added, and the result is limited to 0.05 to 1. Offsets are limited to 0.3 either way wherever
 * they are used: when cleaned for saving, when applied and when shown as text.
 */
#include "Models/ColorOutput/BrightnessSyncCalibration.h"

#include <limits>
#include <map>
#include <string>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(BrightnessSyncCalibrationTest, SanitizedOffsetsKeepOnlyOffsetsWorthSaving) {
    // Too large an offset is cut to 0.3 and kept, but one that is not finite is dropped, since no
    // sensible limit can be read from it. The lower bound is strict: 0.000001 itself is dropped
    // and 0.0000011 stays.
    const std::map<std::string, double> stored{
        {"", 0.1},
        {"limited-up", 0.5},
        {"limited-down", -0.45},
        {"negligible", -0.0000005},
        {"at-limit", 0.000001},
        {"just-above", 0.0000011},
        {"kept", -0.2},
        {"not-a-number", nan},
        {"infinite", infinity},
        {"minus-infinite", -infinity},
    };
    const std::map<std::string, double> expected{
        {"limited-up", 0.3}, {"limited-down", -0.3}, {"just-above", 0.0000011}, {"kept", -0.2}};
    EXPECT_EQ(BrightnessSyncCalibration::sanitizedOffsets(stored), expected);
    EXPECT_TRUE(BrightnessSyncCalibration::sanitizedOffsets({}).empty());
}

TEST(BrightnessSyncCalibrationTest, TargetValueAppliesBothOffsetsWithinLimits) {
    struct Case {
        double source;
        double sourceOffset;
        double targetOffset;
        double expected;
    };
    // First row: 0.75 - 0.25 - 0.25 = 0.25. In the row with source -0.4, limiting the source first
    // gives 0 + 0.1 = 0.1; limiting only at the end would give the floor of 0.05.
    const Case cases[] = {
        {0.75, 0.25, -0.25, 0.25}, {0.02, 0.3, -0.3, 0.05}, // never darker than the floor
        {1.2, -0.5, 0.5, 1},                                // offsets limited to 0.3 each, then the result to 1
        {0.5, 0, 0, 0.5},          {0.5, 0.9, 0, 0.2},      // source offset limited to 0.3
        {-0.4, 0, 0.1, 0.1},                                // source limited to 0 first
        {0.6, 0.1, 0.05, 0.55},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(BrightnessSyncCalibration::targetNormalizedValue(c.source, c.sourceOffset, c.targetOffset),
                    c.expected, 1e-12)
            << c.source << " " << c.sourceOffset << " " << c.targetOffset;
    }
}

TEST(BrightnessSyncCalibrationTest, TargetValueIsAlwaysAUsableBrightness) {
    struct Case {
        double source;
        double sourceOffset;
        double targetOffset;
        double expected;
    };
    // Infinite offsets count as 0 rather than as 0.3: limiting them would turn the third row into
    // 0.5 - 0.3 - 0.3 and end at the floor. Even a source of minus infinity gives full brightness,
    // not darkness.
    const Case cases[] = {
        {0.5, nan, 0.1, 0.6}, // a damaged offset counts as none
        {0.5, 0.1, nan, 0.4}, {0.5, infinity, -infinity, 0.5},
        {nan, 0, -0.2, 0.8}, // a damaged source counts as full brightness
        {infinity, 0, 0, 1},  {-infinity, 0, 0, 1},
    };
    for (const auto& c : cases) {
        const double value = BrightnessSyncCalibration::targetNormalizedValue(c.source, c.sourceOffset, c.targetOffset);
        EXPECT_NEAR(value, c.expected, 1e-12) << c.source << " " << c.sourceOffset << " " << c.targetOffset;
    }
}

TEST(BrightnessSyncCalibrationTest, OffsetTextInSignedPercentagePoints) {
    struct Case {
        double offset;
        const char* text;
    };
    // The offset is limited first, then rounded to whole points: 0.126 becomes 13 and 0.004
    // becomes 0. Zero carries a plus sign, and so do values that are not finite, which are shown
    // as zero.
    const Case cases[] = {
        {0.05, "+5%p"},  {-0.12, "-12%p"}, {0.5, "+30%p"}, {-0.45, "-30%p"},   {0, "+0%p"},
        {0.004, "+0%p"}, {0.126, "+13%p"}, {nan, "+0%p"},  {infinity, "+0%p"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BrightnessSyncCalibration::offsetPercentText(c.offset), c.text) << c.offset;
    }
}

} // namespace
} // namespace ulvo
