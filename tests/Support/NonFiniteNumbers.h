#pragma once

#include <limits>

namespace ulvo::test {

// The values that must never reach a display, a table or a stored record unchecked.
inline constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
inline constexpr double infinity = std::numeric_limits<double>::infinity();

} // namespace ulvo::test
