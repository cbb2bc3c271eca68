#pragma once

namespace ulvo {

// Who keeps the keys of the whole desktop from programs: nobody (Ulvo registers its own global
// shortcuts), a Wayland compositor, or a desktop shell whose own settings bind a key to a command
// (GNOME Shell); or a desktop that binds the keys Ulvo asks for through its shortcut portal,
// choosing the key itself and letting the user change it in its own settings.
enum class GlobalKeysHolder { none, waylandCompositor, desktopShell, desktopPortal };

} // namespace ulvo
