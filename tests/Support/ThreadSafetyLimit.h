#pragma once

#include <chrono>

namespace ulvo::test {

// How long a test waits for work on another thread before it fails instead of hanging. Work that
// is right finishes at once; the limit only ends a test that would otherwise never end.
inline constexpr auto safety = std::chrono::seconds(10);

} // namespace ulvo::test
