#pragma once

namespace ulvo {

// The midtone curve of one colour channel: a channel with gamma g maps an input level x (0 to 1)
// to the output level x^(1/g). g = 1 is the straight line, above 1 lifts the midtones, below 1
// lowers them. Gammas are kept within 0.4...2.5 and inputs within 0.001...0.999, so a curve never
// touches the corners and every point of the band between the extreme curves has a gamma. Pure.
namespace RGBCurveCoordinate {

inline constexpr double minimumGamma = 0.4;
inline constexpr double maximumGamma = 2.5;
inline constexpr double minimumInput = 0.001;
inline constexpr double maximumInput = 0.999;

// The output at input `x` of the curve with gamma `g`: clamp(x, 0.001, 0.999) raised to
// 1 / clamp(g, 0.4, 2.5) (exactly 2.5 for g at or below 0.4). A gamma that is not a number draws
// the straight line.
double out(double x, double g);

// The gamma whose curve passes through (input, output): the input is clamped to 0.001...0.999,
// the output to the band between input^2.5 and input^0.4, and ln(input) / ln(output) to 0.4...2.5.
// A point above or below the band lands on the nearest allowed curve; a coordinate that is not a
// number gives the neutral 1.
double gamma(double forOutput, double input);

} // namespace RGBCurveCoordinate
} // namespace ulvo
