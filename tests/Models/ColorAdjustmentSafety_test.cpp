/*
 * Checks how stored colour adjustments are brought back into their allowed ranges. Finite values
 * outside a range move to the nearer bound, while values that are not finite become neutral. One
 * parameterised test covers single fields, another test changes all the numeric fields together,
 * and the last runs a whole preferences record through the same limits. Expected values are built
 * separately and compared as whole objects, so an unwanted change elsewhere also fails.
 */
#include "Models/ColorAdjustmentSafety.h"

#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "Models/Preferences/Preferences.h"
#include "Support/NonFiniteNumbers.h"

namespace ulvo {
namespace {

using test::infinity;
using test::notANumber;

// The member pointer selects the field under test, so one test body serves all the numeric fields.
// The safe flag describes the stored value, before any limiting.
struct FieldCase {
    const char* name;
    double ColorAdjustment::*field;
    double stored;
    double sanitized;
    bool safe;
};

class ColorAdjustmentSafetyField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ColorAdjustmentSafetyField, LimitsOneValueAndLeavesTheOthers) {
    const auto& c = GetParam();
    ColorAdjustment stored;
    // Set to something other than the default, so a result that was rebuilt from defaults would
    // lose it and fail.
    stored.outputFilter = OutputFilter::invert;
    stored.*c.field = c.stored;

    ColorAdjustment expected;
    expected.outputFilter = OutputFilter::invert;
    // Only this field differs from the defaults, so the comparison also proves that the other
    // fields were left alone.
    expected.*c.field = c.sanitized;

    EXPECT_EQ(ColorAdjustmentSafety::sanitized(stored), expected);
    EXPECT_EQ(ColorAdjustmentSafety::isSafe(stored), c.safe);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ColorAdjustmentSafetyField,
    ::testing::Values(FieldCase{"BrightnessLowestBound", &ColorAdjustment::softwareBrightness, 0.1, 0.1, true},
                      FieldCase{"BrightnessHighestBound", &ColorAdjustment::softwareBrightness, 1.5, 1.5, true},
                      FieldCase{"BrightnessJustAbove", &ColorAdjustment::softwareBrightness, 1.5000001, 1.5, false},
                      FieldCase{"BrightnessBelow", &ColorAdjustment::softwareBrightness, 0.05, 0.1, false},
                      FieldCase{"BrightnessNotANumber", &ColorAdjustment::softwareBrightness, notANumber, 1, false},
                      FieldCase{"ContrastAbove", &ColorAdjustment::contrast, 2.5, 2, false},
                      FieldCase{"ContrastInfinite", &ColorAdjustment::contrast, infinity, 1, false},
                      FieldCase{"GammaAbove", &ColorAdjustment::gamma, 4, 3, false},
                      FieldCase{"GammaBelow", &ColorAdjustment::gamma, 0.1, 0.2, false},
                      FieldCase{"RedGammaBelow", &ColorAdjustment::redGamma, 0.3, 0.4, false},
                      FieldCase{"GreenGammaAbove", &ColorAdjustment::greenGamma, 3, 2.5, false},
                      FieldCase{"BlueGammaNegativeInfinite", &ColorAdjustment::blueGamma, -infinity, 1, false},
                      FieldCase{"RedGainZeroIsInside", &ColorAdjustment::redGain, 0, 0, true},
                      FieldCase{"GreenGainNegative", &ColorAdjustment::greenGain, -0.5, 0, false},
                      FieldCase{"BlueGainAbove", &ColorAdjustment::blueGain, 2.01, 2, false},
                      FieldCase{"BlueGainNotANumber", &ColorAdjustment::blueGain, notANumber, 1, false},
                      FieldCase{"WarmthLowestBound", &ColorAdjustment::warmth, -1, -1, true},
                      FieldCase{"WarmthAbove", &ColorAdjustment::warmth, 1.2, 1, false},
                      // Not finite becomes neutral (0), not the nearer bound.
                      FieldCase{"WarmthNegativeInfinite", &ColorAdjustment::warmth, -infinity, 0, false},
                      FieldCase{"WarmthNotANumber", &ColorAdjustment::warmth, notANumber, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColorAdjustmentSafety, SanitisesEveryFieldAtOnce) {
    ColorAdjustment stored;
    // Most of these lie outside their range or are not finite. Green gamma 0.5 and blue gain 1.5
    // are already inside and must come through unchanged.
    stored.softwareBrightness = 9;
    stored.contrast = 0;
    stored.gamma = notANumber;
    stored.redGamma = 0;
    stored.greenGamma = 0.5;
    stored.blueGamma = 99;
    stored.redGain = -1;
    stored.greenGain = infinity;
    stored.blueGain = 1.5;
    stored.warmth = -3;

    ColorAdjustment expected;
    expected.softwareBrightness = 1.5;
    expected.contrast = 0.2;
    expected.gamma = 1;
    expected.redGamma = 0.4;
    expected.greenGamma = 0.5;
    expected.blueGamma = 2.5;
    expected.redGain = 0;
    expected.greenGain = 1;
    expected.blueGain = 1.5;
    expected.warmth = -1;

    const auto sanitized = ColorAdjustmentSafety::sanitized(stored);
    EXPECT_EQ(sanitized, expected);
    // Limiting and checking must agree on the ranges, or a limited value could still be reported
    // as unsafe.
    EXPECT_TRUE(ColorAdjustmentSafety::isSafe(sanitized));
}

ColorAdjustment withGamma(double gamma) {
    ColorAdjustment adjustment;
    adjustment.gamma = gamma;
    return adjustment;
}

ColorAdjustment withWarmth(double warmth) {
    ColorAdjustment adjustment;
    adjustment.warmth = warmth;
    return adjustment;
}

// Every stored software adjustment of the record is made safe: display values, custom presets,
// and each custom scene's fallback and per-display values. Keys, order and everything else stay.
TEST(ColorAdjustmentSafety, LocalPreferencesHaveEveryStoredAdjustmentSanitised) {
    Preferences stored;
    // D1 is above the gamma range, D2 is not a number and D3 is already inside, so D3 shows that
    // good entries are kept as they are.
    stored.displayAdjustments = {{"D1", withGamma(4)}, {"D2", withWarmth(notANumber)}, {"D3", withGamma(2)}};
    // The ids are deliberately out of alphabetical order, which would reveal any sorting of the
    // presets.
    stored.customPresets = {DisplayPreset{"p2", "Second", withGamma(0.1), SavedRecordKind::custom},
                            DisplayPreset{"p1", "First", withGamma(1.5), SavedRecordKind::custom}};
    DisplayScene withFallback;
    withFallback.id = "s1";
    withFallback.fallbackAdjustment = withWarmth(-5);
    withFallback.softwareAdjustmentsByDisplayIdentity = {{"D1", withGamma(9)}};
    // Has no fallback, and limiting must leave it absent instead of filling in a neutral one.
    DisplayScene withoutFallback;
    withoutFallback.id = "s2";
    withoutFallback.softwareAdjustmentsByDisplayIdentity = {{"D9", withWarmth(infinity)}};
    stored.customScenes = {withFallback, withoutFallback};
    // Advanced colour is not a software adjustment and passes untouched.
    stored.advancedColorAdjustmentsByDisplayIdentity = {{"D1", AdvancedColorAdjustment{5, 0, 0, 0}}};

    // Starts as a copy, so whatever is not replaced below is expected unchanged. The entry for D2
    // has to be replaced, since a NaN does not compare equal even to itself.
    auto expected = stored;
    expected.displayAdjustments = {{"D1", withGamma(3)}, {"D2", withWarmth(0)}, {"D3", withGamma(2)}};
    expected.customPresets[0].adjustment = withGamma(0.2);
    expected.customScenes[0].fallbackAdjustment = withWarmth(-1);
    expected.customScenes[0].softwareAdjustmentsByDisplayIdentity = {{"D1", withGamma(3)}};
    expected.customScenes[1].softwareAdjustmentsByDisplayIdentity = {{"D9", withWarmth(0)}};

    const auto sanitized = ColorAdjustmentSafety::sanitizingLocalPreferences(stored);
    EXPECT_EQ(sanitized, expected);
    EXPECT_FALSE(sanitized.customScenes[1].fallbackAdjustment.has_value());
    // A second pass must change nothing, so running the limits again on a record that has been
    // through them has no effect.
    EXPECT_EQ(ColorAdjustmentSafety::sanitizingLocalPreferences(sanitized), sanitized);
}

} // namespace
} // namespace ulvo
