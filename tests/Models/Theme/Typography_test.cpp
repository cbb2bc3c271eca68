/*
 * Covers the unprefixed typography helpers. A text size is first turned into metrics, whose
 * textScale then goes to scaledFont together with a style, and the tests follow that same path.
 * They also fix the whole metrics record for each size and show what scaledFont does with a scale
 * it cannot use.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "Models/Theme/Typography.h"

namespace ulvo::test {
namespace {

TEST(TypographyTest, StylesScaleWithTheTextSizeAndKeepTheirFractions) {
    struct ScaledStyleCase {
        FontStyle style;
        TextSize size;
        double pointSize;
        double tracking;
        bool monospacedDigits;
    };
    // Dividing by the scale gives the base size: 44.88 / 1.32 = 34 for measurementLarge and 12.98
    // / 1.18 = 11 for caption2. Fractions are kept, so a rounding step added to scaledFont would
    // break these rows.
    const ScaledStyleCase cases[] = {
        {FontStyle::body, TextSize::standard, 14, 0, false},
        {FontStyle::body, TextSize::veryLarge, 18.48, 0, false},
        {FontStyle::subheadline, TextSize::standard, 13, 0, false},
        {FontStyle::caption2, TextSize::extraLarge, 12.98, 0, false},
        {FontStyle::headline, TextSize::large, 15.9, 0, false},
        {FontStyle::title3, TextSize::standard, 20, 0, false},
        {FontStyle::measurement, TextSize::large, 21.2, 0, true},
        {FontStyle::measurementLarge, TextSize::veryLarge, 44.88, 0, true},
        // Tracking stays 0.8 points at every size.
        {FontStyle::sectionLabel, TextSize::standard, 11, 0.8, false},
        {FontStyle::sectionLabel, TextSize::large, 11.66, 0.8, false},
    };
    for (const auto& testCase : cases) {
        const auto font = scaledFont(testCase.style, textSizeMetrics(testCase.size).textScale, FontWeight::semibold,
                                     FontDesign::rounded);
        // The style appears as its enumerator's number, so reordering FontStyle changes the label
        // of a failure but not the outcome.
        const auto label = std::to_string(static_cast<int>(testCase.style)) + " at " + rawValue(testCase.size);
        EXPECT_NEAR(font.pointSize, testCase.pointSize, 1e-9) << label;
        EXPECT_DOUBLE_EQ(font.tracking, testCase.tracking) << label;
        EXPECT_EQ(font.monospacedDigits, testCase.monospacedDigits) << label;
        // Weight and design are the same in every row because they only have to pass through,
        // whatever the style or size.
        EXPECT_EQ(font.weight, FontWeight::semibold);
        EXPECT_EQ(font.design, FontDesign::rounded);
    }
    EXPECT_EQ(scaledFont(FontStyle::body, 1.0).weight, std::nullopt) << "regular unless asked";
}

TEST(TypographyTest, TextSizesGiveScaleDefaultFontControlSizeAndButtonHeight) {
    struct TextSizeMetricsCase {
        TextSize size;
        TextSizeMetrics metrics;
    };
    // extraLarge and veryLarge both map to the extraLarge control, so button height, 40 against
    // 46, is what still separates their controls.
    const TextSizeMetricsCase cases[] = {
        {TextSize::standard, {1.0, 14, ControlSize::regular, 30}},
        {TextSize::large, {1.06, 14.84, ControlSize::large, 34}},
        {TextSize::extraLarge, {1.18, 16.52, ControlSize::extraLarge, 40}},
        {TextSize::veryLarge, {1.32, 18.48, ControlSize::extraLarge, 46}},
    };
    for (const auto& testCase : cases) {
        const auto metrics = textSizeMetrics(testCase.size);
        EXPECT_EQ(metrics, testCase.metrics) << rawValue(testCase.size);
        // The default font is the body size at that scale: 14 * 1.18 = 16.52. Changing one number
        // without the other fails here.
        EXPECT_NEAR(metrics.defaultFontSize, 14 * metrics.textScale, 1e-9) << rawValue(testCase.size);
    }
}

TEST(TypographyTest, AScaleThatIsNotAPositiveNumberDrawsAtTheBaseSize) {
    for (const double scale :
         {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        // Infinity is positive but not finite, so a check for scale > 0 alone would let it
        // through. All four inputs have to leave caption at 12.
        EXPECT_DOUBLE_EQ(scaledFont(FontStyle::caption, scale).pointSize, 12) << scale;
    }
}

} // namespace
} // namespace ulvo::test
