#pragma once

#include <string>

namespace ulvo::HardwareBrightnessRules {

// A native brightness slider never goes darker than this: a black built-in panel cannot be seen
// to be turned up again.
inline constexpr double minimumSliderBrightness = 0.05;

// A slider value limited to 0.05 to 1; one that is not finite counts as 1, as the brightness
// controllers treat it.
double sliderValue(double requested);

// "모니터 밝기 56% 적용됨": the written value as a whole percentage with the fraction dropped.
// A product that lies a rounding error below a whole number (0.29 x 100) counts as that number.
std::string appliedMessage(double written);

} // namespace ulvo::HardwareBrightnessRules
