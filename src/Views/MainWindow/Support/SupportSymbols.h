#pragma once

#include <string_view>

class QColor;
class QPainter;
class QRectF;

namespace ulvo {

// Draws the symbols of the support page, the recovery section, the no-display states, the update
// pill and the getting-started guide in the centred square of `rect`, in `color`, with the
// interface's one symbol painter (paintSystemSymbol). Main thread only.
void paintSupportSymbol(QPainter& painter, std::string_view name, const QRectF& rect, const QColor& color);

// Whether `name` is drawn by a shape of its own rather than the placeholder ring.
bool isKnownSupportSymbol(std::string_view name);

} // namespace ulvo
