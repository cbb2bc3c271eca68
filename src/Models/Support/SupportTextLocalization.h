#pragma once

#include <optional>
#include <string>

#include "Models/Language.h"

namespace ulvo {

// An optional Korean source text in `language`; absent stays absent.
std::optional<std::string> localizedOptionalString(Language language, const std::optional<std::string>& text);

} // namespace ulvo
