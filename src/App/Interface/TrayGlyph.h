#pragma once

class QIcon;
class QImage;

namespace ulvo {

// The tray glyph: a display outline with a dot at the bottom, 18 x 18 points on a clear ground,
// drawn as a light stroke edged in dark. An X11 tray does not tell its icons the panel's colour,
// so the glyph carries both: the light core reads on dark panels and the dark edge on light
// ones, each at a contrast of 3:1 or more.

// The glyph drawn at `devicePixelRatio` device pixels per point (an image of 18 * ratio pixels
// square that reports the ratio). Main thread only.
QImage trayGlyphImage(double devicePixelRatio);

// The installed application icon's theme name, which the tray icon also carries: a
// StatusNotifierItem host that finds it in the icon theme draws it in its own style, and uses
// the glyph's pixmaps otherwise.
inline constexpr const char* ulvoTrayIconThemeName = "ulvo";

// The tray icon: the glyph drawn on first use at 1x, 2x and 3x, named `ulvoTrayIconThemeName`,
// kept for the life of the process. Main thread only.
const QIcon& trayTemplateIcon();

} // namespace ulvo
