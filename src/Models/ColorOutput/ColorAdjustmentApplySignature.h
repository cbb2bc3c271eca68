#pragma once

#include <string>

#include "Models/ColorAdjustment.h"

namespace ulvo {

// The text by which automatic re-application recognises an adjustment it has already written:
// the ten numbers (softwareBrightness, contrast, gamma, redGamma, greenGamma, blueGamma, redGain,
// greenGain, blueGain, warmth) with four decimals, joined with "|", then "|filter=" and the
// filter's raw value. Two adjustments share a signature exactly when they agree to four decimals
// and in the filter; the neutral one reads
//   1.0000|1.0000|1.0000|1.0000|1.0000|1.0000|1.0000|1.0000|1.0000|0.0000|filter=none
// The decimal separator is always "." whatever the process locale.
std::string stableApplySignature(const ColorAdjustment& adjustment);

} // namespace ulvo
