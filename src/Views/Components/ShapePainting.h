#pragma once

class QColor;
class QPainter;
class QRectF;

namespace ulvo {

// Fills a rounded rectangle and strokes it 1 point wide inside its edge (the stroke never spills
// outside `rect`, so neighbouring shapes do not overlap). A corner radius above half the shorter
// side draws a capsule. A fully transparent colour draws nothing for that layer.
void paintRoundedShape(QPainter& painter, const QRectF& rect, double cornerRadius, const QColor& fill,
                       const QColor& stroke);

// A capsule: corner radius half the height.
void paintCapsule(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& stroke);

// A soft black shadow for a rounded shape: `opacity` at the shape's edge fading to nothing over
// `radius`, moved down by `offsetY`. Drawn before the shape.
void paintShadow(QPainter& painter, const QRectF& shape, double cornerRadius, double opacity, double radius,
                 double offsetY);

} // namespace ulvo
