#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ulvo {

// `values` from index `first` on, joined by `separator`: how the commands quote extra
// arguments, unknown options and names back to the user.
std::string cliJoinedText(const std::vector<std::string>& values, std::string_view separator, std::size_t first = 0);

} // namespace ulvo
