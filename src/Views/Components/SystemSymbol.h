#pragma once

#include <string_view>

class QColor;
class QPainter;
class QRectF;

namespace ulvo {

// Draws one of the small symbols the interface names ("sun.max", "moon", "macwindow",
// "checkmark.shield", "exclamationmark.triangle", ... and every symbol of the component library) in
// the centred square of `rect`, in `color`; the desktop has no symbol font of its own to take them
// from. An unknown name draws a plain ring, so a missing symbol shows as a placeholder rather than
// as nothing (a test holds every name the interface asks for to a drawing of its own).
void paintSystemSymbol(QPainter& painter, std::string_view name, const QRectF& rect, const QColor& color);

// Whether `name` is one of the symbols drawn above.
bool isKnownSystemSymbol(std::string_view name);

} // namespace ulvo
