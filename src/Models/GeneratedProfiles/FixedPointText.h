#pragma once

#include <string>

namespace ulvo {

// `value` in decimal with exactly `fractionDigits` digits after the point, like printf's "%.Nf"
// but always with a "." whatever the process locale says (profile descriptions and labels are
// fixed texts).
std::string fixedPointText(double value, int fractionDigits);

} // namespace ulvo
