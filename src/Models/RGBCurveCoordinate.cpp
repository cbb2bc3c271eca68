/*
 * Evaluates a power curve, output = input^(1/gamma), and solves it backwards for gamma. Both
 * directions clamp to the same input and gamma limits.
 */
#include "Models/RGBCurveCoordinate.h"

#include <algorithm>
#include <cmath>

namespace ulvo::RGBCurveCoordinate {

double out(double x, double g) {
    const double input = std::isnan(x) ? 0.5 : std::clamp(x, minimumInput, maximumInput);
    const double curveGamma = std::isnan(g) ? 1.0 : g;
    // The first branch also catches zero and negative gamma, which would otherwise divide by zero
    // or invert the curve.
    const double exponent = curveGamma <= minimumGamma ? 2.5 : 1.0 / std::min(curveGamma, maximumGamma);
    return std::pow(input, exponent);
}

double gamma(double forOutput, double input) {
    if (std::isnan(forOutput) || std::isnan(input)) return 1;
    const double x = std::clamp(input, minimumInput, maximumInput);
    const double steepest = std::pow(x, 1.0 / minimumGamma);
    const double flattest = std::pow(x, 1.0 / maximumGamma);
    const double lower = std::min(steepest, flattest);
    const double upper = std::max(steepest, flattest);
    const double output = std::clamp(forOutput, lower, upper);
    // x < 1 and output <= x^0.4 < 1, so the denominator is never 0.
    const double result = std::log(x) / std::log(output);
    if (result <= minimumGamma) return minimumGamma;
    if (result > maximumGamma) return maximumGamma;
    return result;
}

} // namespace ulvo::RGBCurveCoordinate
