#pragma once

#include <cstdint>

namespace ulvo {

// The largest settings document accepted, in bytes (1 MiB). A document of exactly this size is
// read; one byte more is refused.
inline constexpr std::int64_t settingsDocumentMaximumBytes = 1'048'576;

} // namespace ulvo
