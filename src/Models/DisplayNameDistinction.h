#pragma once

#include <string>
#include <vector>

#include "Models/DisplaySnapshot.h"
#include "Models/Language.h"

namespace ulvo {

// Two active displays never share a name where the user reads one: a display whose name another
// of the active displays shares carries what tells it apart. Identities and keys keep being built
// from the display's own name; the name as shown is kept only as a label, where a saved record
// remembers how the user saw a display (a desk setup's targets).
namespace DisplayNameDistinction {

// What tells `display` apart from the displays of `displays` that share its name: its connector
// ("DP-1") where that is known and no other of them has the same one, else "#" and its number;
// empty when no other display of `displays` has its name.
std::string distinction(const DisplaySnapshot& display, const std::vector<DisplaySnapshot>& displays);

// The display's name (with the fallback names in Korean for `language` korean), then its
// distinction in parentheses when it has one: "HEADLESS (HEADLESS-2)", "내장 디스플레이 (WL-1)".
std::string distinctName(const DisplaySnapshot& display, const std::vector<DisplaySnapshot>& displays,
                         Language language = Language::english);

// A name a saved record kept, as `language` shows it: a fallback name is translated and its
// distinction left as it is ("Built-in Display (WL-1)" becomes "내장 디스플레이 (WL-1)" in Korean,
// and "내장 디스플레이", kept by an older record, "Built-in Display" in English); every other name
// is returned as it is.
std::string keptName(const std::string& kept, Language language);

} // namespace DisplayNameDistinction
} // namespace ulvo
