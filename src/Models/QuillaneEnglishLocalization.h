#pragma once

#include <string>
#include <string_view>

namespace ulvo {

// The English text for a Korean source text, as the English localization tables give it;
// the source text itself when no table has an entry for it.
std::string englishLocalizedString(std::string_view korean);

} // namespace ulvo
