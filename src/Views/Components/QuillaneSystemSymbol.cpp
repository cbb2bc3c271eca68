/*
 * Draws a small set of named symbols with QPainter, with no image files. Shapes are given as
 * fractions of the side of a square centred in the target rectangle, so they scale together.
 * Outlines use a shared round pen, and filled parts switch to a brush without a pen.
 */
#include "Views/Components/QuillaneSystemSymbol.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <algorithm>
#include <array>
#include <cmath>

namespace ulvo {

namespace {

// Keep in step with the branches of paintQuillaneSystemSymbol: a name listed only here counts as
// known but is painted as the fallback ring.
constexpr std::array<std::string_view, 5> quillaneKnownSymbolNames{"sun.max", "moon", "circle.lefthalf.filled",
                                                                   "chevron.right", "hand.tap"};

} // namespace

bool isKnownQuillaneSystemSymbol(std::string_view name) {
    return std::find(quillaneKnownSymbolNames.begin(), quillaneKnownSymbolNames.end(), name) !=
           quillaneKnownSymbolNames.end();
}

void paintQuillaneSystemSymbol(QPainter& painter, std::string_view name, const QRectF& rect, const QColor& color) {
    const double side = std::min(rect.width(), rect.height());
    if (!(side > 0)) return;
    // A 20 by 12 rectangle gives a side of 12, starting 4 in from the left.
    const QRectF square(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    const QPointF centre = square.center();
    // A tenth of the side but at least 1, so a side of 8 gets 1 rather than 0.8.
    const double stroke = std::max(1.0, side * 0.1);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(color, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);

    if (name == "sun.max") {
        // At side 20 the core's radius is 4 and the rays run from 6.8 to 9; half the stroke of 2
        // brings their round ends to 10, the square's edge.
        const double core = side * 0.2;
        painter.drawEllipse(centre, core, core);
        const double pi = std::acos(-1.0);
        for (int ray = 0; ray < 8; ++ray) {
            const double angle = ray * pi / 4;
            const QPointF direction(std::cos(angle), std::sin(angle));
            painter.drawLine(centre + direction * side * 0.34, centre + direction * side * 0.45);
        }
    } else if (name == "moon") {
        QPainterPath disc;
        disc.addEllipse(centre, side * 0.4, side * 0.4);
        QPainterPath bite;
        // Negative y is up, so the bite is taken from the upper right and leaves a crescent.
        bite.addEllipse(centre + QPointF(side * 0.22, -side * 0.16), side * 0.34, side * 0.34);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPath(disc.subtracted(bite));
    } else if (name == "circle.lefthalf.filled") {
        const double radius = side * 0.42;
        painter.drawEllipse(centre, radius, radius);
        QPainterPath half;
        half.moveTo(centre.x(), centre.y() - radius);
        // Starts at the top, where moveTo stands, and sweeps 180 degrees counter-clockwise through
        // the left to the bottom; closing the path adds the straight edge.
        half.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 90, 180);
        half.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPath(half);
    } else if (name == "chevron.right") {
        QPainterPath chevron;
        chevron.moveTo(centre + QPointF(-side * 0.14, -side * 0.3));
        chevron.lineTo(centre + QPointF(side * 0.16, 0));
        chevron.lineTo(centre + QPointF(-side * 0.14, side * 0.3));
        painter.drawPath(chevron);
    } else if (name == "hand.tap") {
        // A raised finger on a palm, with two short tap marks above the fingertip.
        pen.setWidthF(std::max(1.0, side * 0.08));
        // The painter holds its own copy of the pen, so the new width counts only once it is set
        // again.
        painter.setPen(pen);
        QPainterPath hand;
        // The finger's left edge; the finger is 0.14 of the side wide, which puts the middle of
        // its tip 0.07 further right.
        const double fingerX = centre.x() - side * 0.06;
        hand.moveTo(fingerX, square.bottom() - side * 0.08);
        hand.lineTo(fingerX - side * 0.14, square.bottom() - side * 0.3);
        hand.moveTo(fingerX, square.bottom() - side * 0.08);
        hand.lineTo(centre.x() + side * 0.3, square.bottom() - side * 0.08);
        hand.lineTo(centre.x() + side * 0.3, centre.y() + side * 0.02);
        hand.quadTo(centre.x() + side * 0.3, centre.y() - side * 0.08, centre.x() + side * 0.08,
                    centre.y() - side * 0.04);
        hand.moveTo(fingerX, square.bottom() - side * 0.2);
        hand.lineTo(fingerX, centre.y() - side * 0.2);
        hand.quadTo(fingerX, centre.y() - side * 0.3, fingerX + side * 0.07, centre.y() - side * 0.3);
        hand.quadTo(fingerX + side * 0.14, centre.y() - side * 0.3, fingerX + side * 0.14, centre.y() - side * 0.2);
        hand.lineTo(fingerX + side * 0.14, centre.y() + side * 0.02);
        painter.drawPath(hand);
        const QPointF tip(fingerX + side * 0.07, centre.y() - side * 0.3);
        // drawArc counts in sixteenths of a degree, so this runs from 30 to 150 degrees, an arch
        // centred on the fingertip.
        painter.drawArc(QRectF(tip.x() - side * 0.2, tip.y() - side * 0.2, side * 0.4, side * 0.4), 30 * 16, 120 * 16);
    } else {
        // An unknown name shows as a plain ring rather than as an empty gap.
        painter.drawEllipse(centre, side * 0.36, side * 0.36);
    }
    painter.restore();
}

} // namespace ulvo
