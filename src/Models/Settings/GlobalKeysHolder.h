#pragma once

namespace ulvo {

// Who keeps the keys of the whole desktop from programs: nobody (Ulvo registers its own global
// shortcuts), a Wayland compositor, or GNOME Shell, whose own settings bind a key to a command; or
// a desktop that binds the keys Ulvo asks for through its shortcut portal (KDE), choosing the key
// itself and letting the user change it in its own settings.
enum class GlobalKeysHolder { none, waylandCompositor, gnomeShell, desktopPortal };

} // namespace ulvo
