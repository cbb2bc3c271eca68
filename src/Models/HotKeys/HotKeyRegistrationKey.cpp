/*
 * Turns a combination into a key code and modifier mask, the form in which two combinations are
 * compared.
 */
#include "Models/HotKeys/HotKeyRegistrationKey.h"

namespace ulvo {

HotKeyRegistrationKey HotKeyRegistrationKey::of(const HotKeyCombination& combination) {
    HotKeyRegistrationKey key;
    key.keyCode = combination.keyCode;
    for (const auto modifier : combination.modifiers) {
        // OR-ing makes a repeated modifier harmless; enumerator value 2 sets mask bit 4.
        key.modifierSet |= static_cast<std::uint8_t>(1U << static_cast<unsigned>(modifier));
    }
    return key;
}

bool claimSameHotKey(const HotKeyCombination& first, const HotKeyCombination& second) {
    return HotKeyRegistrationKey::of(first) == HotKeyRegistrationKey::of(second);
}

} // namespace ulvo
