/*
 * Draws small symbols from vector paths, with measures given as fractions of the symbol's side so
 * that they scale together. paintComponentSymbol works out the square, stroke and colours once,
 * then picks a shape by name. Most shapes go through paintBase, which draws the body and leaves
 * the painter set up for the inner mark; the eye sets its own pens and brushes. A new symbol needs
 * both a branch there and an entry in the name table, which isKnownComponentSymbol reads on its
 * own.
 */
#include "Views/Components/ComponentSymbols.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace ulvo {

namespace {

constexpr std::array<std::string_view, 12> componentSymbolNames{
    "eye",
    "eye.fill",
    "arrow.uturn.backward.circle.fill",
    "arrow.uturn.forward.circle",
    "checkmark.circle",
    "checkmark.circle.fill",
    "exclamationmark.triangle",
    "exclamationmark.triangle.fill",
    "xmark.octagon.fill",
    "questionmark.circle",
    "info.circle",
    "arrow.triangle.2.circlepath.circle",
};

bool symbolNameEndsWith(std::string_view name, std::string_view suffix) {
    // The length is compared first, because for a shorter name the subtraction would wrap round
    // and substr would throw.
    return name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

// The inner mark of a symbol: drawn in `ink` (the symbol colour, or the background punched out
// of a filled shape).
void paintSymbolUTurn(QPainter& painter, QPointF centre, double side, bool backward) {
    // Mirrors the horizontal offsets: 1 makes an arrow that points left, -1 one that points right.
    const double direction = backward ? 1 : -1;
    QPainterPath hook;
    const double radius = side * 0.16;
    const QPointF start(centre.x() + direction * side * 0.2, centre.y() + side * 0.16);
    hook.moveTo(start);
    hook.lineTo(centre.x(), start.y());
    // Qt counts angles counterclockwise from three o'clock, so -90 is the bottom of the circle.
    // The sweep of -180 climbs by the left side to the top, and 180 by the right.
    hook.arcTo(QRectF(centre.x() - radius, start.y() - 2 * radius, 2 * radius, 2 * radius), -90, backward ? -180 : 180);
    // Level with the top of the arc. For a side of 100 drawn backward, measured from the centre,
    // the hook starts at (20, 16) and its tip lies at (-18, -16).
    const QPointF tip(centre.x() - direction * side * 0.18, start.y() - 2 * radius);
    hook.lineTo(tip);
    painter.drawPath(hook);
    const double head = side * 0.09;
    painter.drawLine(tip, tip + QPointF(direction * head, -head));
    painter.drawLine(tip, tip + QPointF(direction * head, head));
}

} // namespace

bool isKnownComponentSymbol(std::string_view name) {
    return std::find(componentSymbolNames.begin(), componentSymbolNames.end(), name) != componentSymbolNames.end();
}

void paintComponentSymbol(QPainter& painter, std::string_view name, const QRectF& rect, const QColor& color) {
    const double side = std::min(rect.width(), rect.height());
    // Written as a negation so that a NaN side is turned away along with zero and negative ones.
    // It returns before save(), so no restore() is owed.
    if (!(side > 0)) return;
    // The largest centred square: a rect of 40 by 20 gives a side of 20 with 10 left free on
    // either side.
    const QRectF square(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    const QPointF centre = square.center();
    // The stroke grows with the symbol but stays at least 1 wide: a side of 16 gives 1.44, while a
    // side of 10 would give 0.9 and is held at 1.
    const double stroke = std::max(1.0, side * 0.09);
    const bool filled = symbolNameEndsWith(name, ".fill");
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPen outline(color, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // On a filled shape the inner mark is cut out: drawn with the clear composition mode it would
    // also erase what lies behind, so it is drawn in a contrasting colour instead.
    const QColor cutOut = color.lightness() > 140 ? QColor(0, 0, 0, 220) : QColor(255, 255, 255, 235);
    const QPen mark(filled ? cutOut : color, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Leaves room for the outline: 0.42 plus half the stroke of 0.09 reaches 0.465 of the side,
    // within the square's half of 0.5.
    const double radius = side * 0.42;

    // Has to run before the inner mark is drawn: it paints the body, then leaves the mark pen and
    // an empty brush, without which open paths such as the check would be filled.
    const auto paintBase = [&](const QPainterPath& shape) {
        if (filled) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
        } else {
            painter.setPen(outline);
            painter.setBrush(Qt::NoBrush);
        }
        painter.drawPath(shape);
        painter.setPen(mark);
        painter.setBrush(Qt::NoBrush);
    };
    QPainterPath circle;
    circle.addEllipse(centre, radius, radius);

    if (name == "eye" || name == "eye.fill") {
        QPainterPath almond;
        almond.moveTo(square.left() + side * 0.06, centre.y());
        // A quadratic curve rises only half as far as its control point here, so 0.62 puts the lid
        // 0.31 of the side above the centre.
        almond.quadTo(centre.x(), centre.y() - side * 0.62, square.right() - side * 0.06, centre.y());
        almond.quadTo(centre.x(), centre.y() + side * 0.62, square.left() + side * 0.06, centre.y());
        painter.setPen(outline);
        painter.setBrush(name == "eye.fill" ? QBrush(color) : QBrush(Qt::NoBrush));
        painter.drawPath(almond);
        painter.setPen(Qt::NoPen);
        // The pupil is a filled dot without a pen, so it takes the contrasting colour directly
        // instead of through the mark pen.
        painter.setBrush(name == "eye.fill" ? cutOut : color);
        painter.drawEllipse(centre, side * 0.13, side * 0.13);
    } else if (name == "arrow.uturn.backward.circle.fill" || name == "arrow.uturn.forward.circle") {
        paintBase(circle);
        paintSymbolUTurn(painter, centre, side, name == "arrow.uturn.backward.circle.fill");
    } else if (name == "checkmark.circle" || name == "checkmark.circle.fill") {
        paintBase(circle);
        QPainterPath check;
        check.moveTo(centre + QPointF(-side * 0.18, 0));
        check.lineTo(centre + QPointF(-side * 0.05, side * 0.13));
        check.lineTo(centre + QPointF(side * 0.19, -side * 0.13));
        painter.drawPath(check);
    } else if (name == "exclamationmark.triangle" || name == "exclamationmark.triangle.fill") {
        QPainterPath triangle;
        triangle.moveTo(centre.x(), square.top() + side * 0.08);
        triangle.lineTo(square.right() - side * 0.05, square.bottom() - side * 0.1);
        triangle.lineTo(square.left() + side * 0.05, square.bottom() - side * 0.1);
        triangle.closeSubpath();
        paintBase(triangle);
        painter.drawLine(QPointF(centre.x(), centre.y() - side * 0.1), QPointF(centre.x(), centre.y() + side * 0.12));
        // The round cap of the pen turns this single point into a dot as wide as the stroke.
        painter.drawPoint(QPointF(centre.x(), centre.y() + side * 0.26));
    } else if (name == "xmark.octagon.fill") {
        QPainterPath octagon;
        for (int corner = 0; corner < 8; ++corner) {
            // The turn of 22.5 degrees puts the corners on both sides of the axes, so the octagon
            // has flat edges at the top, bottom, left and right.
            const double angle = (corner * 45 + 22.5) * std::numbers::pi / 180;
            const QPointF point = centre + QPointF(std::cos(angle), std::sin(angle)) * radius * 1.05;
            if (corner == 0) {
                octagon.moveTo(point);
            } else {
                octagon.lineTo(point);
            }
        }
        octagon.closeSubpath();
        paintBase(octagon);
        const double arm = side * 0.14;
        painter.drawLine(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
        painter.drawLine(centre + QPointF(-arm, arm), centre + QPointF(arm, -arm));
    } else if (name == "questionmark.circle") {
        paintBase(circle);
        QPainterPath hook;
        hook.arcMoveTo(QRectF(centre.x() - side * 0.13, centre.y() - side * 0.24, side * 0.26, side * 0.24), 160);
        // Clockwise from 160 degrees by 250 ends at -90, the bottom of the arc's box. That point
        // is the symbol's centre, from which the stem goes straight down.
        hook.arcTo(QRectF(centre.x() - side * 0.13, centre.y() - side * 0.24, side * 0.26, side * 0.24), 160, -250);
        hook.lineTo(centre.x(), centre.y() + side * 0.08);
        painter.drawPath(hook);
        painter.drawPoint(QPointF(centre.x(), centre.y() + side * 0.22));
    } else if (name == "info.circle") {
        paintBase(circle);
        painter.drawLine(QPointF(centre.x(), centre.y() - side * 0.03), QPointF(centre.x(), centre.y() + side * 0.22));
        painter.drawPoint(QPointF(centre.x(), centre.y() - side * 0.2));
    } else if (name == "arrow.triangle.2.circlepath.circle") {
        paintBase(circle);
        const QRectF inner(centre.x() - side * 0.2, centre.y() - side * 0.2, side * 0.4, side * 0.4);
        // drawArc counts in sixteenths of a degree. The arcs span 30 to 150 and 210 to 330
        // degrees, which leaves a gap of 60 degrees on either side.
        painter.drawArc(inner, 30 * 16, 120 * 16);
        painter.drawArc(inner, 210 * 16, 120 * 16);
        const double head = side * 0.07;
        // The upper arc's end at 150 degrees: with radius 0.2 of the side, cos 30 gives the
        // horizontal offset and sin 30 the height of 0.1. The lower arc's mark sits opposite, at
        // 330 degrees.
        const QPointF top(inner.center().x() - side * 0.2 * std::cos(std::numbers::pi / 6),
                          inner.center().y() - side * 0.1);
        painter.drawLine(top, top + QPointF(head, 0));
        const QPointF bottom(inner.center().x() + side * 0.2 * std::cos(std::numbers::pi / 6),
                             inner.center().y() + side * 0.1);
        painter.drawLine(bottom, bottom - QPointF(head, 0));
    } else {
        // Unknown names get the outline even when they end in ".fill", since this branch does not
        // go through paintBase.
        painter.setPen(outline);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, radius, radius);
    }
    // Gives the caller back its own pen, brush and render hints.
    painter.restore();
}

} // namespace ulvo
