/*
 * Translates a stored chord into the key symbol and modifier bits X grabs use; command plus shift,
 * for example, becomes mod4 | shift, 0x41.
 */
#include "Platform/Linux/X11/X11HotKeyMapping.h"

namespace ulvo::platform {

std::uint32_t x11ChordModifierMask(std::uint32_t chordModifiers) {
    std::uint32_t mask = 0;
    if (chordModifiers & keyChordModifier::command) mask |= x11ModifierMask::mod4;
    if (chordModifiers & keyChordModifier::control) mask |= x11ModifierMask::control;
    if (chordModifiers & keyChordModifier::option) mask |= x11ModifierMask::mod1;
    if (chordModifiers & keyChordModifier::shift) mask |= x11ModifierMask::shift;
    return mask;
}

std::optional<X11KeyGrab> x11KeyGrab(const KeyChord& chord) {
    const auto keysym = x11KeysymForHotKeyCode(chord.keyCode);
    if (!keysym) return std::nullopt;
    // The final false asks for exactly these modifiers, so the same key with others held is not
    // taken.
    return X11KeyGrab{*keysym, x11ChordModifierMask(chord.modifiers), false};
}

} // namespace ulvo::platform
