#pragma once

class QIcon;
class QImage;

namespace ulvo {

// The tray glyph: a display outline with a dot at the bottom, 18 x 18 points, black on a clear
// ground. It is a mask icon, so a desktop that colours tray icons paints it in its own colour.

// The glyph drawn at `devicePixelRatio` device pixels per point (an image of 18 * ratio pixels
// square that reports the ratio). Main thread only.
QImage ulvoMenuBarGlyphImage(double devicePixelRatio);

// The tray icon, drawn on first use at 1x, 2x and 3x and kept for the life of the process. Main
// thread only.
const QIcon& ulvoMenuBarTemplateIcon();

} // namespace ulvo
