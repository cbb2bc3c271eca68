#pragma once

#include <optional>
#include <string>

#include "Platform/GlobalHotKeyPlatform.h"

namespace ulvo::platform {

// How a stored chord is offered to the desktop's shortcut portal, which takes key combinations in
// the XDG shortcuts form: modifiers CTRL, ALT, SHIFT and LOGO, then the key's xkbcommon name of
// the keyboard's base level, joined by '+' ("SHIFT+LOGO+l", "CTRL+ALT+LOGO+bracketleft").
// Command is LOGO (the logo key), as the X11 grabs make it Super.

// The preferred trigger of the chord; nothing when its key has no name on this desktop (a
// modifier key alone, a code no key has).
std::optional<std::string> portalPreferredTrigger(const KeyChord& chord);

// The id a chord is bound under: the same for the same chord in every run, so the desktop keeps a
// trigger the user gave it in its own settings. Nothing when the chord has no trigger.
std::optional<std::string> portalShortcutID(const KeyChord& chord);

} // namespace ulvo::platform
