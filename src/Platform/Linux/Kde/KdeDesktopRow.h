#pragma once

// The row of KDE Plasma on Wayland: KWin's output devices and output management. Plasma on X11
// stays with X11's row.

namespace ulvo::platform {

struct Desktop;

const Desktop& kdeDesktopRow();

} // namespace ulvo::platform
