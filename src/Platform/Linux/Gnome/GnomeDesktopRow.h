#pragma once

// The row of GNOME on Wayland: its display service (org.gnome.Mutter.DisplayConfig) on the session
// bus. GNOME on X11 stays with X11's row.

namespace ulvo::platform {

struct Desktop;

const Desktop& gnomeDesktopRow();

} // namespace ulvo::platform
