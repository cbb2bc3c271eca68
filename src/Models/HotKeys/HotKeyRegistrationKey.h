#pragma once

#include <cstdint>

#include "Models/HotKeys/HotKeyCombination.h"

namespace ulvo {

// What the platform registers a hot key by: the key code and the SET of modifiers that must be
// held. The key label takes no part, and neither does the order or repetition of the stored
// modifiers: command+shift+L and shift+command+L (or a hand-edited command+shift+shift+L) are one
// and the same key to the platform, so every rule that asks whether two bindings would claim the
// same key asks through this.
struct HotKeyRegistrationKey {
    std::uint32_t keyCode = 0;
    // One bit per HotKeyModifier, by its declaration order.
    std::uint8_t modifierSet = 0;

    static HotKeyRegistrationKey of(const HotKeyCombination& combination);

    auto operator<=>(const HotKeyRegistrationKey&) const = default;
};

// True when the two combinations would be registered as the same hot key.
bool claimSameHotKey(const HotKeyCombination& first, const HotKeyCombination& second);

} // namespace ulvo
