#pragma once

#include <string_view>

namespace ulvo {

// The store's status line while nothing has been said since the start (Korean source text): a
// window that opens has nothing to tell while it reads so.
inline constexpr std::string_view readyStatus = "준비됨";

} // namespace ulvo
