/*
 * Turns a status marker into a filled vector shape and shows it in a fixed-size widget. Painting
 * maps the marker to a shape, builds that shape's path in a centred square and fills it with the
 * owner's colour. The marker also supplies the spoken name, which is rebuilt when the marker is
 * set or when the watched environment changes.
 */
#include "Views/Components/StatusMarkerView.h"

#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <cmath>

#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/ViewContext.h"

namespace ulvo {

// The shapes are built from the square that markerSquare picks inside the rectangle, so they keep
// their proportions when the rectangle is not square.
QPainterPath statusMarkerPath(StatusMarkerShape shape, const QRectF& rect) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const auto square = markerSquare(rect.x(), rect.y(), rect.width(), rect.height());
    const double s = square.side;
    // Written as a negated comparison so that a NaN side is caught along with zero and negative
    // ones; the caller then gets an empty path, which draws nothing.
    if (!(s > 0)) return path;
    const QPointF centre(square.midX(), square.midY());
    switch (shape) {
    case StatusMarkerShape::disc: path.addEllipse(centre, s / 2, s / 2); break;
    case StatusMarkerShape::halfDisc: {
        const auto geometry = halfDiscGeometry(s);
        QPainterPath outer;
        outer.addEllipse(centre, geometry.outerRadius, geometry.outerRadius);
        QPainterPath inner;
        inner.addEllipse(centre, geometry.innerRadius, geometry.innerRadius);
        QPainterPath half;
        const double r = geometry.halfDiscRadius;
        // arcTo draws a line from the current point to the start of the arc, so the path first
        // moves to the arc's top point to avoid a stray edge.
        half.moveTo(centre.x(), centre.y() - r);
        // From the top, anticlockwise on screen through the left side to the bottom.
        half.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 90, 180);
        half.closeSubpath();
        // The boolean operations give their result its own fill rule, which keeps the hole open.
        path = outer.subtracted(inner).united(half);
        break;
    }
    case StatusMarkerShape::bar: {
        const double height = markerBarHeight(s);
        // A corner radius of half the height rounds the ends fully: a bar 4 high has end radii of
        // 2.
        path.addRoundedRect(QRectF(square.x, centre.y() - height / 2, s, height), height / 2, height / 2);
        break;
    }
    case StatusMarkerShape::triangle:
        // Screen y grows downwards, so the square's y is its top edge and the triangle points up.
        path.moveTo(centre.x(), square.y);
        path.lineTo(square.x + s, square.y + s);
        path.lineTo(square.x, square.y + s);
        path.closeSubpath();
        break;
    case StatusMarkerShape::octagon: {
        const auto vertices = octagonVertices(square);
        path.moveTo(vertices[0].x, vertices[0].y);
        // Starts at 1 because moveTo has already used the first vertex; closeSubpath draws the
        // last edge.
        for (std::size_t index = 1; index < vertices.size(); ++index) path.lineTo(vertices[index].x, vertices[index].y);
        path.closeSubpath();
        break;
    }
    }
    return path;
}

// A NaN, infinite, zero or negative size becomes 0 before it is rounded up and cast to int, since
// casting a non-finite value is undefined. The widget takes whole pixels, so a size of 10.5 gives
// a side of 11.
StatusMarkerView::StatusMarkerView(const ViewContext& context, StatusMarker marker, QColor color, double size,
                                   QWidget* parent)
    : QWidget(parent), context_(context), marker_(marker), color_(color),
      size_(std::isfinite(size) && size > 0 ? size : 0) {
    setAttribute(Qt::WA_TranslucentBackground);
    const int side = static_cast<int>(std::ceil(size_));
    setFixedSize(side, side);
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

StatusMarkerView::~StatusMarkerView() = default;

// Goes through render, not just a repaint, because the accessible name depends on the marker as
// well as the shape.
void StatusMarkerView::setMarker(StatusMarker marker) {
    marker_ = marker;
    render();
}

// The colour has no part in the spoken name, so a repaint is enough.
void StatusMarkerView::setColor(QColor color) {
    color_ = color;
    update();
}

QSize StatusMarkerView::sizeHint() const {
    const int side = static_cast<int>(std::ceil(size_));
    return {side, side};
}

void StatusMarkerView::render() {
    const auto label = accessibilityLabel(marker_, context_.language());
    // The byte length is passed explicitly, so the conversion does not rely on a terminating zero.
    setAccessibleName(QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())));
    update();
}

void StatusMarkerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_);
    // Centres the exact size in the rounded-up widget: for 10.5 in 11 pixels the shape starts at
    // 0.25.
    const QRectF area((width() - size_) / 2, (height() - size_) / 2, size_, size_);
    painter.drawPath(statusMarkerPath(markerShape(marker_), area));
}

} // namespace ulvo
