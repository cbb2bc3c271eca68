#pragma once

#include <string>

namespace ulvo {

// Colour temperature in Kelvin as the interface shows the software warmth of a display. Warmth 0
// is the neutral 6500 K; the warm side (0 to 1) spans 3800 K down to 2700 K, the cool side (-1 to
// 0) 2800 K up to 9300 K, so the two slopes differ. Pure.
namespace ColorTemperature {

inline constexpr double minimumKelvin = 2700;
inline constexpr double maximumKelvin = 9300;
inline constexpr double neutralKelvin = 6500;
inline constexpr double kelvinStep = 100;
inline constexpr double warmKelvinPerWarmth = 3800;
inline constexpr double coolKelvinPerWarmth = 2800;

// The temperature of a warmth, not rounded: 9300 at -1 and below, 2700 above 1. A warmth that is
// not a number reads neutral.
double kelvin(double forWarmth);
// The warmth of a temperature, the exact inverse within 2700...9300 K: 1 at 2700 K and below, -1
// at 9300 K and above. A temperature that is not a number gives the neutral 0.
double warmth(double forKelvin);

// The label of a saved warmth (the label of its temperature): warmth 0 reads "6500K". The menu-bar
// panel and the main window show the same text.
std::string displayText(double forWarmth);
// A temperature's label (a slider's draft): 2700 at or below 2700, else the temperature capped at
// 9300 and rounded to the nearest 100 (halves away from zero), then "K" with no space or grouping.
std::string kelvinText(double kelvin);

} // namespace ColorTemperature
} // namespace ulvo
