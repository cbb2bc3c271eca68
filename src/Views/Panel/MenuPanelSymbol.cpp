/*
 * Paints vector icons with QPainter and puts one inside a borderless button. Setters store a
 * shape, colour or backdrop and request a repaint; the drawing itself happens in the paint
 * handler, which reads those fields afresh each time. The nominal size is fixed at construction
 * and drives both the size hint and the scale. The button owns its symbol as a child widget, sizes
 * itself from the symbol's hint and paints only the shade behind it.
 */
#include "Views/Panel/MenuPanelSymbol.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace ulvo {

MenuPanelSymbol::MenuPanelSymbol(Shape shape, double size, QWidget* parent)
    : QWidget(parent), shape_(shape), size_(size), color_(Qt::black) {
    // Mouse events pass through to the parent, so a press on the icon inside a button reaches the
    // button.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MenuPanelSymbol::setShape(Shape shape) {
    if (shape_ == shape) return;
    shape_ = shape;
    // A repaint is enough, without a new layout pass: the size hint depends on the nominal size
    // alone, not on the shape.
    update();
}

void MenuPanelSymbol::setColor(const QColor& color) {
    color_ = color;
    update();
}

// An invalid or fully transparent fill turns the backdrop off; the radius is in widget pixels,
// since the backdrop is painted before the scaling.
void MenuPanelSymbol::setBackdrop(const QColor& fill, double cornerRadius) {
    backdrop_ = fill;
    backdropRadius_ = cornerRadius;
    update();
}

QSize MenuPanelSymbol::sizeHint() const {
    // Rounds up so a fractional size is not cut off: 13.5 asks for 14 pixels.
    const int side = static_cast<int>(std::ceil(size_));
    return {side, side};
}

void MenuPanelSymbol::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (backdrop_.isValid() && backdrop_.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(backdrop_);
        painter.drawRoundedRect(QRectF(rect()), backdropRadius_, backdropRadius_);
    }
    // Every shape is drawn in a 16 × 16 box scaled to the symbol's size and centred.
    const double side = std::min({size_, static_cast<double>(width()), static_cast<double>(height())});
    // The offset is in widget pixels, so it must come before the scale: a 16 pixel symbol in a 24
    // pixel wide widget starts at x 4.
    painter.translate((width() - side) / 2.0, (height() - side) / 2.0);
    painter.scale(side / 16.0, side / 16.0);
    // The pen width scales with the box: 1.5 units become 2.25 pixels at size 24.
    QPen pen(color_, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // There is no default branch, so a new shape needs its own case or only the backdrop appears.
    switch (shape_) {
    case Shape::laptop:
        painter.drawRoundedRect(QRectF(3, 3.5, 10, 7), 1, 1);
        painter.drawLine(QPointF(1, 12.5), QPointF(15, 12.5));
        break;
    case Shape::display:
    case Shape::displayWarning:
        painter.drawRoundedRect(QRectF(1.5, 2.5, 13, 9), 1.2, 1.2);
        painter.drawLine(QPointF(8, 11.5), QPointF(8, 13.5));
        painter.drawLine(QPointF(5, 13.75), QPointF(11, 13.75));
        if (shape_ == Shape::displayWarning) {
            painter.drawLine(QPointF(8, 4.5), QPointF(8, 7.5));
            // The round cap turns this single point into a dot as wide as the pen.
            painter.drawPoint(QPointF(8, 9.3));
        }
        break;
    case Shape::refresh:
    case Shape::counterclockwise: {
        const bool clockwise = shape_ == Shape::refresh;
        QPainterPath arc;
        const QRectF circle(2.5, 2.5, 11, 11);
        // Qt counts angles counterclockwise from three o'clock. Sweeping 300 degrees from 60 or
        // from 120 leaves the same 60 degree gap at the top, and the two shapes mirror each other.
        arc.arcMoveTo(circle, clockwise ? 60 : 120);
        arc.arcTo(circle, clockwise ? 60 : 120, clockwise ? -300 : 300);
        painter.drawPath(arc);
        const QPointF tip = arc.pointAtPercent(0);
        const double direction = clockwise ? 1 : -1;
        painter.drawLine(tip, tip + QPointF(direction * 3.2, -0.2));
        painter.drawLine(tip, tip + QPointF(direction * 0.6, 3.2));
        break;
    }
    case Shape::upDownChevron:
        painter.drawPolyline(QPolygonF({QPointF(4.5, 6.5), QPointF(8, 3), QPointF(11.5, 6.5)}));
        painter.drawPolyline(QPolygonF({QPointF(4.5, 9.5), QPointF(8, 13), QPointF(11.5, 9.5)}));
        break;
    case Shape::rightChevron:
        painter.drawPolyline(QPolygonF({QPointF(6, 3.5), QPointF(10.5, 8), QPointF(6, 12.5)}));
        break;
    case Shape::checkmark: painter.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)})); break;
    case Shape::sun:
        painter.drawEllipse(QPointF(8, 8), 3, 3);
        for (int ray = 0; ray < 8; ++ray) {
            const double angle = ray * M_PI / 4;
            // Rays are 45 degrees apart; the first runs from (13, 8) to (14.8, 8), clear of the
            // disc's edge at x 11.
            painter.drawLine(QPointF(8 + 5 * std::cos(angle), 8 + 5 * std::sin(angle)),
                             QPointF(8 + 6.8 * std::cos(angle), 8 + 6.8 * std::sin(angle)));
        }
        break;
    case Shape::thermometer:
        painter.drawRoundedRect(QRectF(6.5, 1.5, 3, 9), 1.5, 1.5);
        painter.drawEllipse(QPointF(8, 12), 2.8, 2.8);
        painter.drawLine(QPointF(8, 6), QPointF(8, 11));
        break;
    case Shape::halfCircle: {
        painter.drawEllipse(QPointF(8, 8), 6, 6);
        QPainterPath half;
        half.moveTo(8, 2);
        // Starts at the top point already moved to and sweeps through the left side to the bottom;
        // closing the path adds the diameter, so the left half is filled.
        half.arcTo(QRectF(2, 2, 12, 12), 90, 180);
        half.closeSubpath();
        painter.fillPath(half, color_);
        break;
    }
    case Shape::hardwareDirect:
        // A monitor with a signal arrow into it: the change lands in the monitor's own settings.
        painter.drawRoundedRect(QRectF(1.5, 3, 10, 7.5), 1, 1);
        painter.drawLine(QPointF(6.5, 10.5), QPointF(6.5, 13));
        painter.drawLine(QPointF(4, 13.25), QPointF(9, 13.25));
        painter.drawLine(QPointF(14.5, 6.75), QPointF(9, 6.75));
        painter.drawPolyline(QPolygonF({QPointF(11, 4.75), QPointF(9, 6.75), QPointF(11, 8.75)}));
        break;
    }
}

MenuPanelSymbolButton::MenuPanelSymbolButton(MenuPanelSymbol::Shape shape, double size, QWidget* parent)
    : QAbstractButton(parent), symbol_(new MenuPanelSymbol(shape, size, this)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    const QSize hint = sizeHint();
    setFixedSize(hint);
    // The symbol covers the whole button but draws no larger than its nominal size, so it stays
    // centred with a 4 pixel margin.
    symbol_->setGeometry(QRect(QPoint(0, 0), hint));
}

void MenuPanelSymbolButton::setColor(const QColor& color) {
    symbol_->setColor(color);
}

QSize MenuPanelSymbolButton::sizeHint() const {
    return symbol_->sizeHint() + QSize(8, 8);
}

void MenuPanelSymbolButton::paintEvent(QPaintEvent*) {
    // At rest nothing is painted here. The child symbol paints after its parent, so the shade lies
    // beneath it.
    if (!isDown() && !hasFocus()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor shade = palette().color(QPalette::WindowText);
    shade.setAlphaF(0.12);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawRoundedRect(QRectF(rect()), 5, 5);
}

} // namespace ulvo
