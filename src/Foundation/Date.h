#pragma once

#include <chrono>

namespace ulvo {

// A point in civil time. Documents carry it as ISO-8601 text and the
// preferences record as seconds since 2001 (see DateCoding.h).
using Date = std::chrono::system_clock::time_point;

} // namespace ulvo
