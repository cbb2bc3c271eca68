/*
 * Paints the rounded boxes, capsules and soft shadows that widgets share. A capsule is a rounded
 * shape whose radius is half its shorter side, and a shadow is a stack of translucent rounded
 * rectangles. The painter's state is saved and restored around the drawing, so the caller's pen,
 * brush and hints survive.
 */
#include "Views/Components/ShapePainting.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <algorithm>
#include <cmath>

namespace ulvo {

void paintRoundedShape(QPainter& painter, const QRectF& rect, double cornerRadius, const QColor& fill,
                       const QColor& stroke) {
    if (rect.width() <= 0 || rect.height() <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Limits the radius to half the shorter side: 7 on a 30 by 10 shape becomes 5.
    const double radius = std::clamp(cornerRadius, 0.0, std::min(rect.width(), rect.height()) / 2);
    if (fill.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(rect, radius, radius);
    }
    if (stroke.alpha() > 0) {
        // A 1-point pen reaches half a point to either side of its path, so the path moves in by
        // that much, and its radius shrinks equally to keep the corners concentric.
        const QRectF inside = rect.adjusted(0.5, 0.5, -0.5, -0.5);
        const double insideRadius = std::max(0.0, radius - 0.5);
        painter.setPen(QPen(stroke, 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(inside, insideRadius, insideRadius);
    }
    painter.restore();
}

void paintCapsule(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& stroke) {
    paintRoundedShape(painter, rect, std::min(rect.width(), rect.height()) / 2, fill, stroke);
}

void paintShadow(QPainter& painter, const QRectF& shape, double cornerRadius, double opacity, double radius,
                 double offsetY) {
    // Written as negated comparisons so that NaN returns here too.
    if (!(opacity > 0) || !(radius > 0)) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    // Rings from the far edge inwards, each a little darker: a cheap stand-in for a blur.
    const int steps = std::max(2, static_cast<int>(std::ceil(radius)));
    // The rings overlap, so darkness builds up towards the shape. A radius of 4 gives spreads 4,
    // 3, 2, 1 with shares 0.25 to 1; at opacity 0.2 the innermost ring has alpha 0.1.
    for (int step = steps; step >= 1; --step) {
        const double spread = radius * step / steps;
        const double share = 1.0 - static_cast<double>(step - 1) / steps;
        QColor colour(0, 0, 0);
        colour.setAlphaF(static_cast<float>(std::clamp(opacity * share * share / steps * 2.0, 0.0, 1.0)));
        painter.setBrush(colour);
        const QRectF ring = shape.translated(0, offsetY).adjusted(-spread, -spread, spread, spread);
        painter.drawRoundedRect(ring, cornerRadius + spread, cornerRadius + spread);
    }
    painter.restore();
}

} // namespace ulvo
