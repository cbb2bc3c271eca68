#pragma once

#include "Models/ColorAdjustment.h"

namespace ulvo {

// The rules an interactive colour edit passes through before it is previewed or saved.
namespace ColorAdjustmentEditing {

// The software brightness an edit may leave: dimmer than 0.1 hides the picture, brighter than
// 1.5 clips most of it.
inline constexpr double minimumSoftwareBrightness = 0.1;
inline constexpr double maximumSoftwareBrightness = 1.5;

// `adjustment` with its software brightness kept within 0.1...1.5; every other field as it is
// (the transfer tables limit what they draw). A brightness that is not a number becomes the
// neutral 1, so that a bad entry never reaches the saved record.
ColorAdjustment limitingSoftwareBrightness(ColorAdjustment adjustment);

// The warmth of a colour temperature: 6500 K is neutral (0); warmer temperatures rise to 1 at
// 2700 K and below, cooler ones fall to -1 at 9300 K and above. The two halves have different
// slopes, (6500 - K) / 3800 below 6500 K and (6500 - K) / 2800 above, so 4600 K gives 0.5 and
// 7900 K gives -0.5. A temperature that is not a number gives the neutral 0.
double warmthForColorTemperature(double kelvin);

} // namespace ColorAdjustmentEditing
} // namespace ulvo
