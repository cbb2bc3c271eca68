#pragma once

#include <string_view>

class QColor;
class QPainter;
class QRectF;

namespace ulvo {

// Draws the symbols of the support page, the recovery section, the no-display states, the update
// pill and the getting-started guide in the centred square of `rect`, in `color`: "arrow.clockwise",
// "gearshape", "trash", "pause.circle", "play.circle", "eye.slash", "arrow.uturn.backward",
// "camera.filters", "display.trianglebadge.exclamationmark", "arrow.down.circle.fill", "sparkles",
// "minus.circle", "slider.horizontal.3", "arrow.triangle.2.circlepath", "chevron.right", and every
// symbol of the component library. The desktop has no symbol font to take them from. Any other
// name draws a plain ring. Main thread only.
void paintSupportSymbol(QPainter& painter, std::string_view name, const QRectF& rect, const QColor& color);

// Whether `name` is drawn by a shape of its own rather than the placeholder ring.
bool isKnownSupportSymbol(std::string_view name);

} // namespace ulvo
