#pragma once

// The row of the X11 desktop (RandR): any X server with RandR 1.2 or later, whatever desktop
// runs on it.

namespace ulvo::platform {

struct Desktop;

const Desktop& x11DesktopRow();

} // namespace ulvo::platform
