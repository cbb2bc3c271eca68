#pragma once

#include <cstdint>
#include <optional>

#include "Platform/GlobalHotKeyPlatform.h"
#include "Platform/Linux/HotKeySymbols.h"
#include "Platform/Linux/X11/X11KeyEvent.h"

namespace ulvo::platform {

// Stored hot keys keep the virtual key codes and modifiers of the keyboard they were made on
// (they are in preferences and exported files); on X they become key symbols and modifier bits.

// The X modifier bits of a chord's modifiers (keyChordModifier bits): command is Super (the logo
// key, Mod4), control is Ctrl, option is Alt (Mod1), shift is Shift. Command is the modifier of
// system-wide shortcuts, and Super is the one this desktop keeps for them: mapped to Ctrl, a
// global hot key (the emergency key's Ctrl+Shift+L) would take an ordinary shortcut from every
// other program.
std::uint32_t x11ChordModifierMask(std::uint32_t chordModifiers);

// The grab that holds the chord; nothing when its key has no X symbol.
std::optional<X11KeyGrab> x11KeyGrab(const KeyChord& chord);

} // namespace ulvo::platform
