#pragma once

#include <optional>

#include "Models/Theme/ThemeTokens.h"
#include "Models/Theme/Typography.h"

class QColor;
class QFont;
class QPalette;

namespace ulvo {

// Turns theme values into Qt's own: colours, fonts and window palettes. Sizes of the design are in
// points, drawn one logical pixel each (so a 14-point body text is 14 logical pixels high whatever
// the screen's dots per inch). Main thread only (fonts read the application's screens).

// A token colour in sRGB with `opacity` (clamped to 0...1) as its alpha.
QColor themeColor(const RGB& token, double opacity = 1.0);

// The interface font for a named style at a text scale: the application's sans-serif at
// base size × scale (fractions kept), with the weight (regular when none), the design's family,
// tracking of the style (0.8 points for section labels) and, for the measurement styles, digits of
// equal width (a monospaced family takes over when the interface font's digits differ in width).
QFont themeFont(FontStyle style, std::optional<FontWeight> weight, FontDesign design, double textScale);
// The default font of a window at a text scale: 14 points × scale.
QFont scaledDefaultFont(double textScale);
// The design size of a Qt font in points (logical pixels), whichever way its size was set.
double fontDesignSize(const QFont& font);

// A window palette drawn from the tokens, so that plain Qt widgets (labels, fields, menus, tool
// tips, dialogs opened over the window) match the custom-painted ones: background for windows,
// surface for fields, primary and secondary text, accent highlight with on-accent text.
QPalette windowPaletteFor(const ThemeTokens& tokens);

} // namespace ulvo
