/*
 * Checks the two directions of a gamma curve: out computes the height of a curve at an input, and
 * gamma finds the curve that passes through a point. Both limit gamma to 0.4 to 2.5 and keep the
 * input within 0.001 to 0.999, so the logarithms and powers stay finite. The last test runs them
 * against each other over a grid.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Models/RGBCurveCoordinate.h"

namespace ulvo {
namespace {

namespace Curve = RGBCurveCoordinate;

TEST(RGBCurveCoordinate, OutputRaisesTheClampedInputToTheClampedInverseGamma) {
    struct Case {
        const char* why;
        double x;
        double g;
        double expected;
    };
    // The output is x to the power 1/g. A gamma of 0.1 is first raised to 0.4, so the exponent is
    // 2.5 and 0.5 becomes about 0.177; a gamma of 3 is lowered to 2.5, giving the exponent 0.4 and
    // about 0.758.
    const std::vector<Case> cases{
        {"identity", 0.5, 1, 0.5},
        {"lifted midtones", 0.5, 2, std::sqrt(0.5)},
        {"lowered midtones", 0.5, 0.5, 0.25},
        {"gamma at the floor uses exponent 2.5", 0.5, 0.4, std::pow(0.5, 2.5)},
        {"gamma below the floor is the floor", 0.5, 0.1, std::pow(0.5, 2.5)},
        {"negative gamma is the floor, never a negative power", 0.5, -3, std::pow(0.5, 2.5)},
        {"gamma above the ceiling is the ceiling", 0.5, 3.0, std::pow(0.5, 0.4)},
        {"input 0 is kept off the corner", 0, 1, 0.001},
        {"input 1 is kept off the corner", 1, 1, 0.999},
        {"a gamma that is not a number draws the straight line", 0.3, std::numeric_limits<double>::quiet_NaN(), 0.3},
    };
    for (const auto& c : cases) EXPECT_NEAR(Curve::out(c.x, c.g), c.expected, 1e-12) << c.why;
}

TEST(RGBCurveCoordinate, GammaOfAPointLandsOnTheNearestAllowedCurve) {
    struct Case {
        const char* why;
        double output;
        double input;
        double expected;
        double tolerance;
    };
    // Gamma is log(input) / log(output), so the point (0.5, 0.25) gives 0.5. An output outside the
    // band is first moved to its edge: at input 0.5, output 0 becomes 0.5^2.5 and the result is
    // 0.4. Note that the output is the first argument.
    const std::vector<Case> cases{
        {"on the straight line", 0.5, 0.5, 1, 1e-12},
        {"on the square curve", 0.25, 0.5, 0.5, 1e-12},
        {"below the band: raised to input^2.5 first", 0.0, 0.5, 0.4, 1e-12},
        {"above the band: lowered to input^0.4 first", 1.0, 0.5, 2.5, 1e-9},
        {"input 0 is clamped to 0.001", 0.5, 0.0, 2.5, 1e-12},
        {"input 1 is clamped to 0.999", 0.5, 1.0, 0.4, 1e-12},
        {"the X+ step from neutral", 0.5, 0.52, std::log(0.52) / std::log(0.5), 1e-12},
        {"the Y+ step from neutral", 0.52, 0.5, std::log(0.5) / std::log(0.52), 1e-12},
        {"a coordinate that is not a number is neutral", std::numeric_limits<double>::quiet_NaN(), 0.5, 1, 0},
    };
    for (const auto& c : cases) EXPECT_NEAR(Curve::gamma(c.output, c.input), c.expected, c.tolerance) << c.why;
}

TEST(RGBCurveCoordinate, EveryGammaIsWithinRangeAndItsCurvePassesThroughTheDraggedPoint) {
    for (double input = 0.08; input <= 0.92; input += 0.04) {
        for (double output = 0; output <= 1; output += 0.05) {
            const double g = Curve::gamma(output, input);
            // The range is checked before g is used, because out limits its gamma and would hide a
            // value outside the range.
            ASSERT_GE(g, 0.4);
            ASSERT_LE(g, 2.5);
            // Inside the band the curve passes through the point itself.
            if (output >= std::pow(input, 2.5) && output <= std::pow(input, 0.4)) {
                EXPECT_NEAR(Curve::out(input, g), output, 1e-9) << input << " " << output;
            }
        }
    }
}

} // namespace
} // namespace ulvo
