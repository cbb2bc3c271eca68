#pragma once

#include <cstdint>

namespace ulvo {

// The number the platform gives an active display. It is unique among the displays active at one
// moment but may change when a display reconnects, so nothing is ever stored under it alone.
using DisplayID = std::uint32_t;

} // namespace ulvo
