#pragma once

namespace ulvo {

// Who keeps the keys of the whole desktop from programs: nobody (Ulvo registers its own global
// shortcuts), a Wayland compositor, or GNOME Shell, whose own settings bind a key to a command; or
// a desktop that binds the keys Ulvo asks for through its shortcut portal (KDE), choosing the key
// itself and letting the user change it in its own settings.
enum class GlobalKeysHolder { none, waylandCompositor, gnomeShell, desktopPortal };

// The desktop the session runs, as far as the advice about keys names it (its settings, its own
// programs): `unknown` where it cannot be told (a plain X11 window manager, a Wayland compositor
// other than sway), and the advice then names no desktop.
enum class RunningDesktop { unknown, gnome, kde, sway, xfce };

} // namespace ulvo
