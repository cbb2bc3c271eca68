#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ulvo {

// Ascending order of text as the user sees it: texts are compared by the code points of their
// canonical composition (NFC), so a precomposed and a decomposed spelling of the same identity
// sort as one and the same text. Invalid UTF-8 sorts by its bytes after replacement.
//
// The sort key of `text`; comparing keys with `<` gives the order.
std::string canonicalTextSortKey(std::string_view text);

// True when `left` sorts before `right`.
bool canonicallyPrecedes(std::string_view left, std::string_view right);

// `texts` sorted ascending, equal texts kept in their given order.
std::vector<std::string> canonicallySorted(std::vector<std::string> texts);

} // namespace ulvo
