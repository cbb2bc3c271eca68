#pragma once

#include <string>

namespace ulvo {

// `value` in decimal with exactly `fractionDigits` digits after the point, like printf's "%.Nf"
// but always with a "." whatever the C library's locale says: every number Ulvo shows or writes
// goes through here. Korean and English both write 1.50, and the interface process runs under the
// user's LC_NUMERIC (Qt sets the C library's locale from the environment), where printf would write
// "1,50" in a German session. "nan", "inf" or "-inf" for a value that is not finite.
std::string fixedPointText(double value, int fractionDigits);

} // namespace ulvo
