#pragma once

#include <string>
#include <string_view>

namespace ulvo {

// The English text for a Korean source text: the English string tables of the program's bundles
// first, then the built-in English translation; the source text itself when neither knows it.
// Cached for the life of the process; safe from any thread.
std::string englishLocalizedString(std::string_view korean);

} // namespace ulvo
