#pragma once

#include <optional>
#include <string_view>

#include "Models/UUID.h"

namespace ulvo {

// The UUID written as 8-4-4-4-12 hexadecimal digits, either case ("E621E1F8-C36C-495A-93FC-
// 0C247A3E6E5F"); nothing for any other text, braces and missing hyphens included.
std::optional<UUID> uuidFromString(std::string_view text);

} // namespace ulvo
