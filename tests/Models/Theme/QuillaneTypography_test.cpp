/*
 * Checks how a font style and a text size combine into a font. textSizeMetrics supplies the scale
 * for a size, and quillaneScaledFont multiplies the style's base size by it while passing weight
 * and design through. The remaining tests fix the metrics of each size and the fallback for scales
 * that cannot be used.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "Models/Theme/QuillaneTypography.h"

namespace ulvo::test {
namespace {

TEST(QuillaneTypographyTest, StylesScaleWithTheTextSizeAndKeepTheirFractions) {
    struct ScaledStyleCase {
        QuillaneFontStyle style;
        QuillaneTextSize size;
        double pointSize;
        double tracking;
        bool monospacedDigits;
    };
    // Each point size is a base times the scale of the text size, left unrounded: headline is 15 *
    // 1.06 = 15.9 and measurement is 20 * 1.06 = 21.2. Only the two measurement styles among these
    // rows ask for digits of equal width.
    const ScaledStyleCase cases[] = {
        {QuillaneFontStyle::body, QuillaneTextSize::standard, 14, 0, false},
        {QuillaneFontStyle::body, QuillaneTextSize::veryLarge, 18.48, 0, false},
        {QuillaneFontStyle::subheadline, QuillaneTextSize::standard, 13, 0, false},
        {QuillaneFontStyle::caption2, QuillaneTextSize::extraLarge, 12.98, 0, false},
        {QuillaneFontStyle::headline, QuillaneTextSize::large, 15.9, 0, false},
        {QuillaneFontStyle::title3, QuillaneTextSize::standard, 20, 0, false},
        {QuillaneFontStyle::measurement, QuillaneTextSize::large, 21.2, 0, true},
        {QuillaneFontStyle::measurementLarge, QuillaneTextSize::veryLarge, 44.88, 0, true},
        // Tracking stays 0.8 points at every size.
        {QuillaneFontStyle::sectionLabel, QuillaneTextSize::standard, 11, 0.8, false},
        {QuillaneFontStyle::sectionLabel, QuillaneTextSize::large, 11.66, 0.8, false},
    };
    for (const auto& testCase : cases) {
        const auto font = quillaneScaledFont(testCase.style, textSizeMetrics(testCase.size).textScale,
                                             QuillaneFontWeight::semibold, QuillaneFontDesign::rounded);
        const auto label = std::to_string(static_cast<int>(testCase.style)) + " at " + rawValue(testCase.size);
        // The tolerance absorbs binary rounding in products such as 14 * 1.32, yet a size rounded
        // to a whole point, 18 for 18.48, still fails.
        EXPECT_NEAR(font.pointSize, testCase.pointSize, 1e-9) << label;
        EXPECT_DOUBLE_EQ(font.tracking, testCase.tracking) << label;
        EXPECT_EQ(font.monospacedDigits, testCase.monospacedDigits) << label;
        EXPECT_EQ(font.weight, QuillaneFontWeight::semibold);
        EXPECT_EQ(font.design, QuillaneFontDesign::rounded);
    }
    // An omitted weight stays empty instead of becoming a concrete value, so a caller can tell
    // "not asked for" from a chosen weight.
    EXPECT_EQ(quillaneScaledFont(QuillaneFontStyle::body, 1.0).weight, std::nullopt) << "regular unless asked";
}

TEST(QuillaneTypographyTest, TextSizesGiveScaleDefaultFontControlSizeAndButtonHeight) {
    struct TextSizeCase {
        QuillaneTextSize size;
        QuillaneTextSizeMetrics metrics;
    };
    // The two largest sizes share one control size but differ in button height, 40 and 46, so the
    // height cannot be derived from the control size.
    const TextSizeCase cases[] = {
        {QuillaneTextSize::standard, {1.0, 14, QuillaneControlSize::regular, 30}},
        {QuillaneTextSize::large, {1.06, 14.84, QuillaneControlSize::large, 34}},
        {QuillaneTextSize::extraLarge, {1.18, 16.52, QuillaneControlSize::extraLarge, 40}},
        {QuillaneTextSize::veryLarge, {1.32, 18.48, QuillaneControlSize::extraLarge, 46}},
    };
    for (const auto& testCase : cases) {
        const auto metrics = textSizeMetrics(testCase.size);
        EXPECT_EQ(metrics, testCase.metrics) << rawValue(testCase.size);
        // Keeps two stored numbers in step: a new textScale needs a new defaultFontSize, as in 14
        // * 1.06 = 14.84.
        EXPECT_NEAR(metrics.defaultFontSize, 14 * metrics.textScale, 1e-9) << rawValue(testCase.size);
    }
}

TEST(QuillaneTypographyTest, AScaleThatIsNotAPositiveNumberDrawsAtTheBaseSize) {
    for (const double scale :
         {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        // An unusable scale acts like 1.0, so caption keeps its base of 12. Plain multiplication
        // would give 0, -12, NaN and infinity for these four inputs.
        EXPECT_DOUBLE_EQ(quillaneScaledFont(QuillaneFontStyle::caption, scale).pointSize, 12) << scale;
    }
}

} // namespace
} // namespace ulvo::test
