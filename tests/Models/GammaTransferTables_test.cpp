/*
 * Checks the curve that turns a colour adjustment into red, green and blue lookup tables. Most
 * tests start from a neutral adjustment, change a few values, build 256 entries per channel and
 * compare them with a formula or with worked numbers. The expected values also fix the order of
 * the steps: contrast comes first and is limited to 0 to 1, gamma acts on that result, brightness,
 * gain and warmth scale it, and inversion follows a last limit. Exact comparison is used where
 * results must be bit-identical, and a tolerance of 1e-6 where powers and products may round
 * differently.
 */
#include "Models/GammaTransferTables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include "Support/NonFiniteNumbers.h"

namespace ulvo {
namespace {

using test::infinity;
using test::notANumber;

// Table entries are float while expectations are computed in double, so exact comparisons narrow
// the expected value once, at the end. A float entry compared with the unrounded double would fail
// at index 1, because 1/255 has no exact binary form.
float single(double value) {
    return static_cast<float>(value);
}

// Divides by 255, not 256, so the first of 256 entries is exactly 0 and the last exactly 1. Index
// 128 gives 0.50196, slightly above the middle.
double t(int index) {
    return index / 255.0;
}

TEST(GammaTransferTables, NeutralIsTheExactIdentityRamp) {
    const auto tables = makeTransferTables(ColorAdjustment{}, 256);
    ASSERT_EQ(tables.red.size(), 256U);
    ASSERT_EQ(tables.green.size(), 256U);
    ASSERT_EQ(tables.blue.size(), 256U);
    for (int i = 0; i < 256; ++i) {
        const auto slot = static_cast<size_t>(i);
        // Exact, not near: a neutral adjustment may not shift an entry by even one rounding step.
        EXPECT_EQ(tables.red[slot], single(t(i))) << i;
        EXPECT_EQ(tables.green[slot], single(t(i))) << i;
        EXPECT_EQ(tables.blue[slot], single(t(i))) << i;
    }
    EXPECT_EQ(tables.red[0], 0.0F);
    EXPECT_EQ(tables.red[1], 0.003921569F);
    EXPECT_EQ(tables.red[255], 1.0F);
}

TEST(GammaTransferTables, InvertIsAppliedLast) {
    ColorAdjustment inverted;
    inverted.outputFilter = OutputFilter::invert;
    const auto tables = makeTransferTables(inverted, 256);
    for (int i = 0; i < 256; ++i) {
        // The subtraction runs in double before narrowing; subtracting an already narrowed float
        // could differ in the last bit.
        EXPECT_EQ(tables.green[static_cast<size_t>(i)], single(1 - t(i))) << i;
    }
    EXPECT_EQ(tables.red.front(), 1.0F);
    EXPECT_EQ(tables.blue.back(), 0.0F);

    // Limited to 1 first, then inverted: a doubled red gain saturates to 1 and so inverts to 0.
    inverted.redGain = 2;
    const auto saturated = makeTransferTables(inverted, 256);
    // Index 200 is 0.784, doubled 1.57, limited to 1 and inverted to 0. Inverting first would give
    // 0.216, doubled 0.431.
    EXPECT_EQ(saturated.red[200], 0.0F);
    // Index 64 stays below the limit: 128/255 is 0.502, inverted to 0.498.
    EXPECT_EQ(saturated.red[64], single(1 - 2 * t(64)));
}

TEST(GammaTransferTables, SmallSizesGiveAtLeastTwoEntries) {
    // Two entries are the fewest that hold both ends of the ramp, so negative, zero and one-entry
    // requests are raised to 2.
    const std::vector<float> twoEntries{0.0F, 1.0F};
    for (const int size : {-5, 0, 1, 2}) {
        const auto tables = makeTransferTables(ColorAdjustment{}, size);
        EXPECT_EQ(tables.red, twoEntries) << size;
        EXPECT_EQ(tables.green, twoEntries) << size;
        EXPECT_EQ(tables.blue, twoEntries) << size;
    }
    // Three entries place the middle at 1/(3 - 1) = 0.5, so positions are spread over size - 1
    // steps and are not tied to 255.
    EXPECT_EQ(makeTransferTables(ColorAdjustment{}, 3).red, (std::vector<float>{0.0F, 0.5F, 1.0F}));
}

// One value changed from neutral, and the expected red, green and blue entry at index i of a
// 256-entry table.
struct ShapeCase {
    const char* name;
    // Applied to a freshly made neutral adjustment, so it sets only what the case is about.
    std::function<void(ColorAdjustment&)> edit;
    // Receives the position from 0 to 1, not the index, and returns red, green and blue in that
    // order.
    std::function<std::array<double, 3>(double t)> expected;
};

class GammaTransferTableShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(GammaTransferTableShape, FollowsTheCurve) {
    const auto& c = GetParam();
    ColorAdjustment adjustment;
    c.edit(adjustment);
    const auto tables = makeTransferTables(adjustment, 256);
    for (int i = 0; i < 256; ++i) {
        const auto expected = c.expected(t(i));
        const auto slot = static_cast<size_t>(i);
        // The tolerance covers the narrowing to float and a different order of multiplications. A
        // NaN entry would still fail, since its distance from the expected value is never within a
        // bound.
        EXPECT_NEAR(tables.red[slot], expected[0], 1e-6) << "red " << i;
        EXPECT_NEAR(tables.green[slot], expected[1], 1e-6) << "green " << i;
        EXPECT_NEAR(tables.blue[slot], expected[2], 1e-6) << "blue " << i;
    }
}

// For settings that act alike on the three channels.
std::array<double, 3> grey(double value) {
    return {value, value, value};
}
// Mirrors the curve's own limit; cases write it out where a value can leave 0 to 1.
double limit(double value) {
    return std::clamp(value, 0.0, 1.0);
}

// Out-of-range cases expose the bounds by using them in the expected formula: brightness runs from
// 0.1 to 1.5, so 0.05 acts as 0.1, and the common gamma from 0.2 to 3. A gamma is applied as the
// power 1/gamma, so 0.2 means the fifth power and darkens the middle. Contrast turns about 0.5: at
// 0.2 black rises to 0.4 and white falls to 0.6. The last argument puts the case name into the
// test's name, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Values, GammaTransferTableShape,
    ::testing::Values(ShapeCase{"HalfBrightness", [](auto& a) { a.softwareBrightness = 0.5; },
                                [](double x) { return grey(0.5 * x); }},
                      ShapeCase{"BrightnessAboveRangeActsAsHighest", [](auto& a) { a.softwareBrightness = 2; },
                                [](double x) { return grey(limit(1.5 * x)); }},
                      ShapeCase{"BrightnessBelowRangeActsAsLowest", [](auto& a) { a.softwareBrightness = 0.05; },
                                [](double x) { return grey(0.1 * x); }},
                      ShapeCase{"LowestContrastLiftsBlackLowersWhite", [](auto& a) { a.contrast = 0.2; },
                                [](double x) { return grey(0.2 * (x - 0.5) + 0.5); }},
                      ShapeCase{"HighestContrastClipsQuarters", [](auto& a) { a.contrast = 2; },
                                [](double x) { return grey(limit(2 * (x - 0.5) + 0.5)); }},
                      // Below black the input is held at 0 before any power is taken, so no entry goes wrong.
                      ShapeCase{"HighContrastThenGamma",
                                [](auto& a) {
                                    // Index 51 is 0.2, which contrast 2 turns into -0.1. std::pow
                                    // of a negative base with the exponent 1/2.2 is NaN, so the
                                    // limit has to come between the two steps.
                                    a.contrast = 2;
                                    a.gamma = 2.2;
                                },
                                [](double x) { return grey(std::pow(limit(2 * (x - 0.5) + 0.5), 1 / 2.2)); }},
                      ShapeCase{"GammaBelowRangeActsAsLowest", [](auto& a) { a.gamma = 0.1; },
                                [](double x) { return grey(std::pow(x, 1 / 0.2)); }},
                      ShapeCase{"GammaAboveRangeActsAsHighest", [](auto& a) { a.gamma = 4; },
                                [](double x) { return grey(std::pow(x, 1 / 3.0)); }},
                      ShapeCase{"RedGammaBelowRange", [](auto& a) { a.redGamma = 0.3; },
                                [](double x) {
                                    // Channel gammas have a narrower range than the common one,
                                    // 0.4 to 2.5 against 0.2 to 3, so 0.3 is raised to 0.4 here
                                    // and the exponent becomes 2.5.
                                    return std::array<double, 3>{std::pow(x, 1 / 0.4), x, x};
                                }},
                      ShapeCase{"RedGammaAboveRange", [](auto& a) { a.redGamma = 3; },
                                [](double x) {
                                    // 3 is lowered to 2.5, which gives the exponent 0.4; green and
                                    // blue stay on the identity ramp.
                                    return std::array<double, 3>{std::pow(x, 1 / 2.5), x, x};
                                }},
                      // The channel gamma applies to the result of the common gamma, not to the input.
                      ShapeCase{"ChannelGammaAfterCommonGamma",
                                [](auto& a) {
                                    a.gamma = 2;
                                    a.blueGamma = 0.5;
                                },
                                [](double x) {
                                    const double common = std::pow(x, 0.5);
                                    // Blue ends where it started: the square root from gamma 2 is
                                    // undone by the square from blue gamma 0.5, so 0.25 becomes
                                    // 0.5 and then 0.25 again.
                                    return std::array<double, 3>{common, common, std::pow(common, 2)};
                                }},
                      // Contrast acts before the gammas.
                      ShapeCase{"ContrastBeforeGamma",
                                [](auto& a) {
                                    // The order shows at black: contrast lifts 0 to 0.25 and gamma
                                    // makes it 0.5. Taking the power first would leave 0, which
                                    // contrast would lift only to 0.25.
                                    a.contrast = 0.5;
                                    a.gamma = 2;
                                },
                                [](double x) { return grey(std::pow(0.5 * (x - 0.5) + 0.5, 0.5)); }},
                      ShapeCase{"FullWarmth", [](auto& a) { a.warmth = 1; },
                                [](double x) {
                                    // Full warmth raises red by 12 percent and lowers green by 4
                                    // and blue by 32. Red is held at 1 from index 228 on, where
                                    // 1.12 × 0.8941 passes it.
                                    return std::array<double, 3>{limit(1.12 * x), 0.96 * x, 0.68 * x};
                                }},
                      ShapeCase{"FullCoolness", [](auto& a) { a.warmth = -1; },
                                [](double x) {
                                    // Cooling is not warming with red and blue swapped: red falls
                                    // by 20 percent, not 32, and green stays as it is.
                                    return std::array<double, 3>{0.8 * x, x, limit(1.12 * x)};
                                }},
                      ShapeCase{"WarmthAboveRangeActsAsHighest", [](auto& a) { a.warmth = 2; },
                                [](double x) {
                                    // The same factors as at warmth 1, the top of the range.
                                    return std::array<double, 3>{limit(1.12 * x), 0.96 * x, 0.68 * x};
                                }},
                      ShapeCase{"DoubleRedGain", [](auto& a) { a.redGain = 2; },
                                [](double x) {
                                    // Red is held at 1 from index 128 on, as 256/255 passes the
                                    // limit while index 127 gives 254/255.
                                    return std::array<double, 3>{limit(2 * x), x, x};
                                }},
                      ShapeCase{"ZeroRedGain", [](auto& a) { a.redGain = 0; },
                                [](double x) {
                                    // Zero is a valid gain that blacks out the channel, not a sign
                                    // for an unset value.
                                    return std::array<double, 3>{0, x, x};
                                }},
                      ShapeCase{"NegativeGreenGain", [](auto& a) { a.greenGain = -0.5; },
                                [](double x) {
                                    // The product is negative and the limit raises it to 0, so a
                                    // negative gain acts like a gain of 0.
                                    return std::array<double, 3>{x, 0, x};
                                }},
                      // Gains carry no range of their own; only the product is limited.
                      ShapeCase{"HugeBlueGainSaturatesAboveBlack", [](auto& a) { a.blueGain = 1e6; },
                                [](double x) {
                                    // Entry 0 stays 0 because the gain multiplies it; entry 1 is
                                    // already 1e6/255, about 3922, and is limited to 1.
                                    return std::array<double, 3>{x, x, limit(1e6 * x)};
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// Not-finite values never reach the tables: each becomes the neutral value of its field, not
// the nearer bound.
struct NonFiniteCase {
    const char* name;
    // A pointer to member lets one test body set whichever field the case names.
    double ColorAdjustment::*field;
    double value;
};

class GammaTransferTablesNonFinite : public ::testing::TestWithParam<NonFiniteCase> {};

TEST_P(GammaTransferTablesNonFinite, ActsAsNeutral) {
    const auto& c = GetParam();
    ColorAdjustment adjustment;
    adjustment.*c.field = c.value;
    const auto tables = makeTransferTables(adjustment, 256);
    // Clamping an infinite brightness would make it act as 1.5, and the tables would then differ
    // from the neutral ones.
    EXPECT_EQ(tables, makeTransferTables(ColorAdjustment{}, 256));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, GammaTransferTablesNonFinite,
    ::testing::Values(NonFiniteCase{"BrightnessNaN", &ColorAdjustment::softwareBrightness, notANumber},
                      NonFiniteCase{"BrightnessInfinite", &ColorAdjustment::softwareBrightness, infinity},
                      NonFiniteCase{"ContrastInfinite", &ColorAdjustment::contrast, infinity},
                      NonFiniteCase{"GammaNaN", &ColorAdjustment::gamma, notANumber},
                      NonFiniteCase{"GreenGammaNegativeInfinite", &ColorAdjustment::greenGamma, -infinity},
                      NonFiniteCase{"RedGainInfinite", &ColorAdjustment::redGain, infinity},
                      NonFiniteCase{"BlueGainNaN", &ColorAdjustment::blueGain, notANumber},
                      NonFiniteCase{"WarmthNegativeInfinite", &ColorAdjustment::warmth, -infinity},
                      NonFiniteCase{"WarmthNaN", &ColorAdjustment::warmth, notANumber}),
    [](const auto& info) { return std::string(info.param.name); });

// The built-in colour presets, checked at four entries against values worked out by hand from
// the curve (brightness × channel, then gain, then warmth factor).
struct PresetCase {
    const char* name;
    ColorAdjustment adjustment;
    // index, then red, green, blue
    std::vector<std::array<double, 4>> entries;
};

// Leaves the gammas and the output filter at their neutral defaults. Six doubles in a row can be
// swapped without a compiler error, so the order matters at each call.
ColorAdjustment preset(double brightness, double contrast, double redGain, double greenGain, double blueGain,
                       double warmth) {
    ColorAdjustment adjustment;
    adjustment.softwareBrightness = brightness;
    adjustment.contrast = contrast;
    adjustment.redGain = redGain;
    adjustment.greenGain = greenGain;
    adjustment.blueGain = blueGain;
    adjustment.warmth = warmth;
    return adjustment;
}

class GammaTransferTablesPreset : public ::testing::TestWithParam<PresetCase> {};

TEST_P(GammaTransferTablesPreset, MatchesWorkedValues) {
    const auto& c = GetParam();
    const auto tables = makeTransferTables(c.adjustment, 256);
    for (const auto& entry : c.entries) {
        // The index shares an array of doubles with the three values; small whole numbers are
        // exact in double, so the cast gives back the same index.
        const auto slot = static_cast<size_t>(entry[0]);
        EXPECT_NEAR(tables.red[slot], entry[1], 1e-6) << "red " << slot;
        EXPECT_NEAR(tables.green[slot], entry[2], 1e-6) << "green " << slot;
        EXPECT_NEAR(tables.blue[slot], entry[3], 1e-6) << "blue " << slot;
    }
    // No preset inverts or uses a negative gain, so every table rises from black and stays in range.
    for (const auto* table : {&tables.red, &tables.green, &tables.blue}) {
        // Covers the whole table, not just the listed entries. Equal neighbours pass, which the
        // flat stretches left by limiting need.
        EXPECT_TRUE(std::is_sorted(table->begin(), table->end()));
        EXPECT_GE(table->front(), 0.0F);
        EXPECT_LE(table->back(), 1.0F);
    }
}

INSTANTIATE_TEST_SUITE_P(
    BuiltIn, GammaTransferTablesPreset,
    ::testing::Values(PresetCase{"Neutral",
                                 preset(1, 1, 1, 1, 1, 0),
                                 {{0, 0, 0, 0}, {128, 0.501960814, 0.501960814, 0.501960814}, {255, 1, 1, 1}}},
                      PresetCase{"Coding",
                                 preset(0.92, 1, 1, 1, 0.96, 0.12),
                                 {{0, 0, 0, 0},
                                  {64, 0.234226942, 0.229793638, 0.213153914},
                                  {128, 0.468453884, 0.459587276, 0.426307827},
                                  {255, 0.933247983, 0.915584028, 0.849285126}}},
                      // Contrast below 1 lifts black.
                      PresetCase{"Night",
                                 preset(0.72, 0.95, 1.04, 0.98, 0.82, 0.55),
                                 {{0, 0.0199555196, 0.01725192, 0.0121622402},
                                  {64, 0.210276395, 0.181787878, 0.128156617},
                                  {128, 0.400597274, 0.346323848, 0.244151011},
                                  {255, 0.778265297, 0.67282486, 0.474327356}}},
                      PresetCase{"Movie",
                                 preset(1, 1.14, 1.03, 1, 0.94, 0.2),
                                 {{0, 0, 0, 0},
                                  {64, 0.227943599, 0.214388713, 0.19014895},
                                  {128, 0.529717624, 0.498217404, 0.441886693},
                                  {255, 1, 0.991999984, 0.879840016}}},
                      PresetCase{"BrightRoom",
                                 preset(1.18, 1.04, 1, 1, 1, 0),
                                 {{0, 0, 0, 0},
                                  {64, 0.284403145, 0.284403145, 0.284403145},
                                  {128, 0.592406273, 0.592406273, 0.592406273},
                                  {255, 1, 1, 1}}},
                      PresetCase{"BlueOverlayRelief",
                                 preset(1.03, 1, 1, 1, 0.92, 0.18),
                                 {{0, 0, 0, 0},
                                  {64, 0.264093608, 0.25664854, 0.224130064},
                                  {128, 0.528187215, 0.513297081, 0.448260128},
                                  {255, 1, 1, 0.893018246}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Uses the Night values, which put contrast, brightness, gain and warmth to work together. A
// result that depended on state left by the first call would show here.
TEST(GammaTransferTables, SameInputGivesBitIdenticalTables) {
    const auto adjustment = preset(0.72, 0.95, 1.04, 0.98, 0.82, 0.55);
    EXPECT_EQ(makeTransferTables(adjustment, 256), makeTransferTables(adjustment, 256));
}

} // namespace
} // namespace ulvo
