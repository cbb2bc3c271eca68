#pragma once

#include <cstddef>

namespace ulvo {

// The largest desired-state file read, in bytes. A file is read with a bound of one byte more,
// so that a larger file (or an endless stream) is recognised without reading it whole.
inline constexpr std::size_t displayDesiredStateMaximumFileBytes = 65536;

} // namespace ulvo
