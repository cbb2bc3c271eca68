/*
 * Turns a glyph's grid coordinates into Qt paths inside the caller's rectangle. Both functions
 * take an origin and a unit from glyphGrid and map a coordinate as origin + coordinate × unit, so
 * line drawing and dots made for the same rectangle line up. They keep no state and only build
 * paths; stroking and filling are left to the caller.
 */
#include "Views/Components/GlyphPainting.h"

#include <QPainterPath>
#include <QRectF>

namespace ulvo {

QPainterPath glyphDrawingPath(Glyph glyph, const QRectF& rect) {
    QPainterPath path;
    const auto grid = glyphGrid(rect.x(), rect.y(), rect.width(), rect.height());
    if (grid.unit <= 0) return path;
    // Only positions get the origin: with origin 10 and unit 2, grid x 3 lands at 16. Widths,
    // heights and radii below are multiplied by the unit alone.
    const auto point = [&](double x, double y) {
        return QPointF(grid.originX + x * grid.unit, grid.originY + y * grid.unit);
    };
    const double unit = grid.unit;
    using Kind = GlyphStep::Kind;
    for (const auto& step : glyphDrawing(glyph).steps) {
        switch (step.kind) {
        case Kind::move: path.moveTo(point(step.x1, step.y1)); break;
        case Kind::line: path.lineTo(point(step.x1, step.y1)); break;
        case Kind::curve:
            // The step keeps its end point in x1, y1, but Qt takes the control points first and
            // the end last.
            path.cubicTo(point(step.x2, step.y2), point(step.x3, step.y3), point(step.x1, step.y1));
            break;
        case Kind::quad: path.quadTo(point(step.x2, step.y2), point(step.x1, step.y1)); break;
        case Kind::close: path.closeSubpath(); break;
        case Kind::roundedRect:
            path.addRoundedRect(QRectF(point(step.x1, step.y1), QSizeF(step.x2 * unit, step.y2 * unit)), step.x3 * unit,
                                step.x3 * unit);
            break;
        case Kind::ellipse:
            path.addEllipse(QRectF(point(step.x1, step.y1), QSizeF(step.x2 * unit, step.y2 * unit)));
            break;
        // Start 0 with sweep 90 becomes arcTo(bounds, 0, -90): from the rightmost point down to
        // the lowest.
        case Kind::arc: {
            const QPointF centre = point(step.x1, step.y1);
            const double radius = step.x2 * unit;
            const QRectF bounds(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
            // Qt's angles run anticlockwise on screen; the grid's run clockwise (y grows downwards).
            path.arcMoveTo(bounds, -step.y2);
            // Without the arcMoveTo to the same angle, arcTo would first draw a line from the
            // current point.
            path.arcTo(bounds, -step.y2, -step.x3);
            break;
        }
        }
    }
    return path;
}

QPainterPath glyphDotsPath(Glyph glyph, const QRectF& rect) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    const auto grid = glyphGrid(rect.x(), rect.y(), rect.width(), rect.height());
    if (grid.unit <= 0) return path;
    for (const auto& dot : glyphDrawing(glyph).dots) {
        // A dot's x and y are the top left corner of its square, not its centre.
        path.addEllipse(QRectF(grid.originX + dot.x * grid.unit, grid.originY + dot.y * grid.unit,
                               dot.diameter * grid.unit, dot.diameter * grid.unit));
    }
    return path;
}

} // namespace ulvo
