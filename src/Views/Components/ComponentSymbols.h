#pragma once

#include <string_view>

class QColor;
class QPainter;
class QRectF;

namespace ulvo {

// Draws the status and action symbols of the adjustment components in the centred square of
// `rect`, in `color`: "eye", "eye.fill", "arrow.uturn.backward.circle.fill",
// "arrow.uturn.forward.circle", "checkmark.circle", "checkmark.circle.fill",
// "exclamationmark.triangle", "exclamationmark.triangle.fill", "xmark.octagon.fill",
// "questionmark.circle", "info.circle", "arrow.triangle.2.circlepath.circle". The desktop has no
// symbol font to take them from. Any other name draws a plain ring, so a missing symbol shows as
// a placeholder rather than as nothing. Main thread only.
void paintComponentSymbol(QPainter& painter, std::string_view name, const QRectF& rect, const QColor& color);

// Whether `name` is one of the symbols drawn above.
bool isKnownComponentSymbol(std::string_view name);

} // namespace ulvo
