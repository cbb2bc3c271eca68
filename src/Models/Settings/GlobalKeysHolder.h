#pragma once

namespace ulvo {

// Who keeps the keys of the whole desktop from programs: nobody (Ulvo registers its own global
// shortcuts), a Wayland compositor, or GNOME Shell, whose own settings bind a key to a command.
enum class GlobalKeysHolder { none, waylandCompositor, gnomeShell };

} // namespace ulvo
