/*
 * Checks a 3x3 colour matrix from the bottom up: multiplication, then hue rotation, then the
 * combined matrix that advancedColor builds from saturation, vibrance, hue and grayscale. The
 * combined matrix is compared with a product in which saturationFactor supplies three of the
 * factors and hueRotation the fourth, which has its own coefficient test. The other tests pin
 * clamping, NaN input and the rule that rows sum to 1.
 */
#include "Models/AdvancedColor/ColorMatrix3x3.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

using Matrix = ColorMatrix3x3;
using Adjustment = AdvancedColorAdjustment;

constexpr double tolerance = 1e-12;
// The weights sum to 1, which is what lets every row built by saturationFactor sum to 1 as well.
constexpr std::array<double, 3> luma{0.2126, 0.7152, 0.0722};

// The fields are filled by position, so the argument order must stay saturation, vibrance, hue,
// grayscale; (1, 0, 0, 0) is the neutral setting.
Adjustment matrixInput(double saturation, double vibrance, double hue, double grayscale) {
    return Adjustment{saturation, vibrance, hue, grayscale};
}

void expectNear(const Matrix& actual, const Matrix& expected, const std::string& context, double within = tolerance) {
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            EXPECT_NEAR(actual.rows[i][j], expected.rows[i][j], within) << context << " at [" << i << "][" << j << "]";
        }
    }
}

// Row i: (1 - a_i) times the luma weights, plus a_i on the diagonal; written out here on its own
// so the combined matrix can be checked against the factors it is made of.
Matrix saturationFactor(double red, double green, double blue) {
    const std::array<double, 3> amounts{red, green, blue};
    Matrix result;
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            // With amount 0.8 the red row is 0.8 + 0.2126 * 0.2 = 0.84252, then 0.14304 and
            // 0.01444, which add up to 1.
            result.rows[i][j] = (i == j ? amounts[i] : 0.0) + luma[j] * (1 - amounts[i]);
        }
    }
    return result;
}

TEST(ColorMatrix3x3Test, MultipliesSelfTimesOther) {
    const Matrix a{{{{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}}};
    const Matrix b{{{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}};
    // Right-multiplying by a permutation permutes columns; left-multiplying would permute rows.
    EXPECT_EQ(a.multiplied(b), (Matrix{{{{3, 1, 2}, {6, 4, 5}, {10, 7, 8}}}}));
    // Row 0 of b selects row 1 of a, so the rows move up by one. Exact comparison works because
    // small integers have no rounding error in a double.
    EXPECT_EQ(b.multiplied(a), (Matrix{{{{4, 5, 6}, {7, 8, 10}, {1, 2, 3}}}}));
    EXPECT_EQ(a.multiplied(Matrix::identity()), a);
}

TEST(ColorMatrix3x3Test, HueRotationFollowsTheFilterEffectsCoefficients) {
    const double c = std::cos(std::numbers::pi / 4);
    const double s = std::sin(std::numbers::pi / 4);
    // In each row the constants sum to 1 while the cosine and the sine coefficients each sum to 0,
    // so greys survive any angle.
    const Matrix expected45{{{
        {0.213 + 0.787 * c - 0.213 * s, 0.715 - 0.715 * c - 0.715 * s, 0.072 - 0.072 * c + 0.928 * s},
        {0.213 - 0.213 * c + 0.143 * s, 0.715 + 0.285 * c + 0.140 * s, 0.072 - 0.072 * c - 0.283 * s},
        {0.213 - 0.213 * c - 0.787 * s, 0.715 - 0.715 * c + 0.715 * s, 0.072 + 0.928 * c + 0.072 * s},
    }}};
    expectNear(Matrix::hueRotation(45), expected45, "45 degrees");
    // A quarter turn sends red's output wholly to blue's input.
    expectNear(Matrix::hueRotation(90), Matrix{{{{0, 0, 1}, {0.356, 0.855, -0.211}, {-0.574, 1.43, 0.144}}}},
               "90 degrees");
    expectNear(Matrix::hueRotation(0), Matrix::identity(), "no rotation");
}

TEST(ColorMatrix3x3Test, HueRotationClampsItsAngle) {
    expectNear(Matrix::hueRotation(-180), Matrix::hueRotation(180), "-180 and 180");
    expectNear(Matrix::hueRotation(200), Matrix::hueRotation(180), "200 is 180");
    // Tells clamping from wrapping: -1000 wrapped by full turns would be 80 degrees, not -180.
    expectNear(Matrix::hueRotation(-1000), Matrix::hueRotation(-180), "-1000 is -180");
    // NaN compares false with everything, so a plain range check does not settle it; the expected
    // result is that of angle 0.
    expectNear(Matrix::hueRotation(std::numeric_limits<double>::quiet_NaN()), Matrix::identity(),
               "NaN rotates nothing");
    const Matrix half = Matrix::hueRotation(180);
    // At 180 degrees the cosine is -1 and the sine 0, leaving 0.213 - 0.787 = -0.574. The
    // comparisons above would also hold if every angle gave the identity; this one would not.
    EXPECT_NEAR(half.rows[0][0], 0.213 - 0.787, 1e-12) << "the clamped angle is really used";
}

TEST(ColorMatrix3x3Test, AdvancedColorOfTheNeutralAdjustmentIsTheIdentity) {
    expectNear(Matrix::advancedColor(Adjustment::neutral()), Matrix::identity(), "neutral");
}

TEST(ColorMatrix3x3Test, AdvancedColorAppliesGrayscaleFirstAndHueLast) {
    const auto adjustment = matrixInput(1.3, 0.4, 35, 0.2);
    const Matrix hue = Matrix::hueRotation(35);
    const Matrix saturation = saturationFactor(1.3, 1.3, 1.3);
    // Vibrance 0.4 raises the channels unequally, to 1.1 for red, 1.18 for green and 1.3 for blue.
    const Matrix vibrance = saturationFactor(1 + 0.25 * 0.4, 1 + 0.45 * 0.4, 1 + 0.75 * 0.4);
    // Grayscale works as a reduced saturation, so 0.2 becomes the amount 1 - 0.2 = 0.8 on every
    // row.
    const Matrix grayscale = saturationFactor(0.8, 0.8, 0.8);
    // The rightmost factor reaches a colour first, so grayscale stands last in the product and hue
    // first.
    const Matrix expected = hue.multiplied(saturation).multiplied(vibrance).multiplied(grayscale);
    expectNear(Matrix::advancedColor(adjustment), expected, "H x S x V x G");

    // If both orders gave nearly the same matrix, the check above would prove nothing about order.
    const Matrix reversed = grayscale.multiplied(vibrance).multiplied(saturation).multiplied(hue);
    double difference = 0;
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) difference += std::abs(expected.rows[i][j] - reversed.rows[i][j]);
    ASSERT_GT(difference, 1e-3) << "the order must be visible in this case";
}

TEST(ColorMatrix3x3Test, AdvancedColorUsesClampedValues) {
    expectNear(Matrix::advancedColor(matrixInput(5, -1, 400, 2)), Matrix::advancedColor(matrixInput(2, 0, 180, 1)),
               "out of range");
    // NaN must become 1, not 0: saturation 0 would give the luma rows instead of the identity.
    expectNear(Matrix::advancedColor(matrixInput(std::numeric_limits<double>::quiet_NaN(), 0, 0, 0)),
               Matrix::identity(), "NaN saturation is neutral");
}

TEST(ColorMatrix3x3Test, VibranceAloneSaturatesBlueMostAndRedLeast) {
    expectNear(Matrix::advancedColor(matrixInput(1, 1, 0, 0)), saturationFactor(1.25, 1.45, 1.75), "vibrance 1");
    const Matrix matrix = Matrix::advancedColor(matrixInput(1, 1, 0, 0));
    // Written out without saturationFactor: 1.25 - 0.05315 = 1.19685 here, and 1.75 - 0.05415 =
    // 1.69585 for blue below.
    EXPECT_NEAR(matrix.rows[0][0], 1.25 + 0.2126 * -0.25, tolerance);
    EXPECT_NEAR(matrix.rows[2][2], 1.75 + 0.0722 * -0.75, tolerance);
}

TEST(ColorMatrix3x3Test, FullGrayscaleGivesTheLumaRowsWhateverElseIsSet) {
    // Grayscale 1 makes every amount 0, so the first step already outputs an equal grey on all
    // channels. The later factors have rows summing to 1 and leave that grey alone.
    const Adjustment cases[] = {matrixInput(1, 0, 0, 1), matrixInput(2, 1, 180, 1), matrixInput(0, 0.5, -90, 1),
                                matrixInput(1.4, 0.2, 33, 1)};
    for (const auto& adjustment : cases) {
        const Matrix matrix = Matrix::advancedColor(adjustment);
        for (const auto& row : matrix.rows) {
            for (std::size_t j = 0; j < 3; ++j) {
                EXPECT_NEAR(row[j], luma[j], 1e-9)
                    << "saturation " << adjustment.saturation << " hue " << adjustment.hueRotationDegrees;
            }
        }
    }
}

TEST(ColorMatrix3x3Test, EveryRowSumsToOneSoGreysPassUnchanged) {
    // The grid has 5 * 3 * 5 * 3 = 225 settings; saturation 7 and hue 500 lie outside the limits,
    // so clamped input is covered too.
    for (double saturation : {0.0, 0.5, 1.0, 2.0, 7.0}) {
        for (double vibrance : {0.0, 0.6, 1.0}) {
            for (double hue : {-180.0, -45.0, 0.0, 120.0, 500.0}) {
                for (double grayscale : {0.0, 0.3, 1.0}) {
                    const Matrix matrix = Matrix::advancedColor(matrixInput(saturation, vibrance, hue, grayscale));
                    for (const auto& row : matrix.rows) {
                        // A grey input (g, g, g) comes out as g times the row sum, so a sum of 1
                        // keeps it unchanged.
                        EXPECT_NEAR(row[0] + row[1] + row[2], 1.0, 1e-9)
                            << saturation << " " << vibrance << " " << hue << " " << grayscale;
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace ulvo
