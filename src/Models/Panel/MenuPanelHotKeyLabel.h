#pragma once

#include <string>

#include "Models/HotKeys/HotKeyCombination.h"

namespace ulvo {

// The label the panel shows for a key combination: the modifier glyphs in the one canonical order
// (⌃ control, ⌥ option, ⌘ command, ⇧ shift), whatever order they were stored in, then the key's
// label. A combination stored as shift+command reads "⌘⇧L" like the default, so the same keys
// never look like two different shortcuts in two places.
std::string menuPanelHotKeyLabel(const HotKeyCombination& combination);

} // namespace ulvo
