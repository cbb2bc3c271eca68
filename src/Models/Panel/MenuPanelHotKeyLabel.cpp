/*
 * Sorts the modifiers of a copy, so the caller's combination keeps its stored order.
 */
#include "Models/Panel/MenuPanelHotKeyLabel.h"

#include <algorithm>

namespace ulvo {

std::string menuPanelHotKeyLabel(const HotKeyCombination& combination) {
    HotKeyCombination canonical = combination;
    std::sort(canonical.modifiers.begin(), canonical.modifiers.end());
    return canonical.displayLabel();
}

} // namespace ulvo
