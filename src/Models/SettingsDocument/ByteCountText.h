#pragma once

#include <cstdint>
#include <string>

namespace ulvo {

// A file size as file managers show it: decimal units (1 KB = 1,000 bytes), bytes and
// kilobytes whole, megabytes with at most one decimal, larger units with at most two, trailing
// zeros dropped ("0 bytes", "1 byte", "512 bytes", "3 KB", "1 MB", "1.5 MB", "2.25 GB").
std::string fileStyleByteCountText(std::int64_t byteCount);

} // namespace ulvo
