#pragma once

#include <cstdint>
#include <optional>

namespace ulvo::platform {

// Stored hot keys keep the virtual key codes of the keyboard they were made on (they are in
// preferences and exported files); every Linux desktop names a key by its key symbol, X11's key
// grabs and the desktop portal's shortcut triggers (xkbcommon's names) alike.

// The X key symbol on the first level of the key with this virtual key code: letters, digits,
// punctuation, the function keys F1 to F20, the keypad, arrows and the editing keys. Nothing for
// a modifier key alone or a code no key has. No two key codes give the same symbol, so two
// chords are one key on X exactly when their codes and modifier sets are equal.
std::optional<std::uint32_t> x11KeysymForHotKeyCode(std::uint32_t keyCode);

} // namespace ulvo::platform
