#include "Views/Components/SystemSymbol.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <algorithm>
#include <array>
#include <cmath>

#include "Views/Components/ComponentSymbols.h"

namespace ulvo {

namespace {

// Every name drawn here besides the component library's symbols (which are drawn by their own
// painter, through this one).
constexpr std::array<std::string_view, 38> knownSymbolNames{
    "sun.max",
    "sun.max.fill",
    "moon",
    "circle.lefthalf.filled",
    "chevron.right",
    "hand.tap",
    "arrow.clockwise",
    "gearshape",
    "trash",
    "pause.circle",
    "play.circle",
    "eye.slash",
    "arrow.uturn.backward",
    "arrow.uturn.backward.circle",
    "camera.filters",
    "display.trianglebadge.exclamationmark",
    "arrow.down.circle.fill",
    "sparkles",
    "minus.circle",
    "slider.horizontal.3",
    "arrow.triangle.2.circlepath",
    "checkmark.shield",
    "macwindow",
    "rectangle.badge.plus",
    "list.bullet.rectangle",
    "arrow.right",
    "waveform.path.ecg",
    "thermometer.medium",
    "hourglass",
    "checkmark",
    "xmark.octagon",
    "doc.text.magnifyingglass",
    "speaker.wave.2.fill",
    "speaker.slash.fill",
    "progress.indicator",
    "exclamationmark.circle",
    "plus.circle",
    "clock.badge.checkmark",
};

// A point of the symbol's 24 × 24 grid inside `square`.
QPointF systemSymbolPoint(const QRectF& square, double x, double y) {
    return {square.left() + square.width() * x / 24.0, square.top() + square.height() * y / 24.0};
}

QRectF systemSymbolRect(const QRectF& square, double x, double y, double width, double height) {
    return {systemSymbolPoint(square, x, y), systemSymbolPoint(square, x + width, y + height)};
}

void paintSystemSymbolArrowHead(QPainter& painter, QPointF tip, double angleDegrees, double length) {
    const double angle = angleDegrees * M_PI / 180.0;
    for (const double spread : {150.0, -150.0}) {
        const double side = angle + spread * M_PI / 180.0;
        painter.drawLine(tip, tip + QPointF(std::cos(side) * length, std::sin(side) * length));
    }
}

// A circular arrow around the centre from `startDegrees` sweeping `sweepDegrees` (Qt's angles:
// counter-clockwise from three o'clock), with its head at the end.
void paintSystemSymbolCircularArrow(QPainter& painter, const QRectF& square, double startDegrees, double sweepDegrees) {
    const QRectF circle = systemSymbolRect(square, 4.5, 4.5, 15, 15);
    QPainterPath arc;
    arc.arcMoveTo(circle, startDegrees);
    arc.arcTo(circle, startDegrees, sweepDegrees);
    painter.drawPath(arc);
    const QPointF tip = arc.currentPosition();
    const double end = (startDegrees + sweepDegrees) * M_PI / 180.0;
    // The tangent of the arc where it ends, in screen coordinates (y grows downwards).
    const double direction = sweepDegrees < 0 ? 1.0 : -1.0;
    const double tangent = std::atan2(direction * -std::cos(end), direction * -std::sin(end));
    paintSystemSymbolArrowHead(painter, tip, tangent * 180.0 / M_PI, square.width() * 0.2);
}

// The colour that reads on a filled shape of `color`.
QColor systemSymbolInk(const QColor& color) {
    return color.lightness() > 140 ? QColor(0, 0, 0, 220) : QColor(255, 255, 255, 235);
}

// A speaker's body, pointing right, in the left half of the grid.
void paintSystemSymbolSpeaker(QPainter& painter, const QRectF& square, const QColor& color) {
    const auto point = [&square](double x, double y) { return systemSymbolPoint(square, x, y); };
    QPainterPath speaker;
    speaker.moveTo(point(3, 9));
    speaker.lineTo(point(7, 9));
    speaker.lineTo(point(12, 4.5));
    speaker.lineTo(point(12, 19.5));
    speaker.lineTo(point(7, 15));
    speaker.lineTo(point(3, 15));
    speaker.closeSubpath();
    painter.setBrush(color);
    painter.drawPath(speaker);
    painter.setBrush(Qt::NoBrush);
}

// Draws `name` in `square` with `pen` set; false when the name has no drawing here.
bool paintSystemSymbolShape(QPainter& painter, std::string_view name, const QRectF& square, const QColor& color,
                            QPen& pen) {
    const double side = square.width();
    const QPointF centre = square.center();
    const double stroke = pen.widthF();
    const auto point = [&square](double x, double y) { return systemSymbolPoint(square, x, y); };
    const QRectF ring = systemSymbolRect(square, 2.5, 2.5, 19, 19);

    if (name == "sun.max" || name == "sun.max.fill") {
        const double core = side * 0.2;
        if (name == "sun.max.fill") painter.setBrush(color);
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
        bite.addEllipse(centre + QPointF(side * 0.22, -side * 0.16), side * 0.34, side * 0.34);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPath(disc.subtracted(bite));
    } else if (name == "circle.lefthalf.filled") {
        const double radius = side * 0.42;
        painter.drawEllipse(centre, radius, radius);
        QPainterPath half;
        half.moveTo(centre.x(), centre.y() - radius);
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
        painter.setPen(pen);
        QPainterPath hand;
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
        painter.drawArc(QRectF(tip.x() - side * 0.2, tip.y() - side * 0.2, side * 0.4, side * 0.4), 30 * 16, 120 * 16);
    } else if (name == "arrow.clockwise") {
        paintSystemSymbolCircularArrow(painter, square, 100, -300);
    } else if (name == "arrow.triangle.2.circlepath") {
        paintSystemSymbolCircularArrow(painter, square, 20, 140);
        paintSystemSymbolCircularArrow(painter, square, 200, 140);
    } else if (name == "gearshape") {
        for (int tooth = 0; tooth < 8; ++tooth) {
            const double angle = tooth * M_PI / 4;
            const QPointF direction(std::cos(angle), std::sin(angle));
            painter.drawLine(centre + direction * side * 0.3, centre + direction * side * 0.42);
        }
        painter.drawEllipse(systemSymbolRect(square, 5.5, 5.5, 13, 13));
        painter.drawEllipse(systemSymbolRect(square, 9.5, 9.5, 5, 5));
    } else if (name == "trash") {
        painter.drawLine(point(4, 6), point(20, 6));
        painter.drawLine(point(9.5, 6), point(10, 3.5));
        painter.drawLine(point(10, 3.5), point(14, 3.5));
        painter.drawLine(point(14, 3.5), point(14.5, 6));
        QPainterPath bin;
        bin.moveTo(point(6, 6));
        bin.lineTo(point(7, 21));
        bin.lineTo(point(17, 21));
        bin.lineTo(point(18, 6));
        painter.drawPath(bin);
        painter.drawLine(point(10, 10), point(10, 17));
        painter.drawLine(point(14, 10), point(14, 17));
    } else if (name == "pause.circle") {
        painter.drawEllipse(ring);
        painter.drawLine(point(10, 8), point(10, 16));
        painter.drawLine(point(14, 8), point(14, 16));
    } else if (name == "play.circle") {
        painter.drawEllipse(ring);
        QPainterPath triangle;
        triangle.moveTo(point(10, 8));
        triangle.lineTo(point(16.5, 12));
        triangle.lineTo(point(10, 16));
        triangle.closeSubpath();
        painter.drawPath(triangle);
    } else if (name == "minus.circle" || name == "plus.circle") {
        painter.drawEllipse(ring);
        painter.drawLine(point(8, 12), point(16, 12));
        if (name == "plus.circle") painter.drawLine(point(12, 8), point(12, 16));
    } else if (name == "exclamationmark.circle") {
        painter.drawEllipse(ring);
        painter.drawLine(point(12, 7), point(12, 13.5));
        painter.drawPoint(point(12, 17));
    } else if (name == "eye.slash") {
        QPainterPath eye;
        eye.moveTo(point(2.5, 12));
        eye.quadTo(point(12, 3), point(21.5, 12));
        eye.quadTo(point(12, 21), point(2.5, 12));
        painter.drawPath(eye);
        painter.drawEllipse(systemSymbolRect(square, 9, 9, 6, 6));
        painter.drawLine(point(4, 4), point(20, 20));
    } else if (name == "arrow.uturn.backward" || name == "arrow.uturn.backward.circle") {
        const bool circled = name == "arrow.uturn.backward.circle";
        if (circled) painter.drawEllipse(ring);
        // Inside a ring the hook is drawn smaller, on the same grid.
        const double inset = circled ? 4.0 : 0.0;
        const double scale = circled ? 0.66 : 1.0;
        const auto hookPoint = [&](double x, double y) { return point(inset + x * scale, inset + y * scale); };
        QPainterPath hook;
        hook.moveTo(hookPoint(19, 19));
        hook.lineTo(hookPoint(19, 13));
        hook.arcTo(QRectF(hookPoint(9, 5), hookPoint(19, 15)), 0, 90);
        hook.lineTo(hookPoint(5, 5));
        painter.drawPath(hook);
        paintSystemSymbolArrowHead(painter, hookPoint(5, 5), 180, side * 0.22 * scale);
    } else if (name == "camera.filters") {
        painter.drawEllipse(systemSymbolRect(square, 3, 3, 11, 11));
        painter.drawEllipse(systemSymbolRect(square, 10, 3, 11, 11));
        painter.drawEllipse(systemSymbolRect(square, 6.5, 10, 11, 11));
    } else if (name == "display.trianglebadge.exclamationmark") {
        painter.drawRoundedRect(systemSymbolRect(square, 2, 3.5, 17, 12), side * 0.06, side * 0.06);
        painter.drawLine(point(10.5, 15.5), point(10.5, 19));
        painter.drawLine(point(7, 19.5), point(13, 19.5));
        QPainterPath badge;
        badge.moveTo(point(18, 11));
        badge.lineTo(point(23, 21));
        badge.lineTo(point(13, 21));
        badge.closeSubpath();
        painter.setBrush(color);
        painter.drawPath(badge);
        painter.setPen(QPen(systemSymbolInk(color), stroke * 0.8, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(point(18, 14.5), point(18, 17.5));
        painter.drawPoint(point(18, 19.3));
    } else if (name == "arrow.down.circle.fill") {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(ring);
        painter.setPen(QPen(systemSymbolInk(color), stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(point(12, 7), point(12, 16.5));
        paintSystemSymbolArrowHead(painter, point(12, 16.5), 90, side * 0.2);
    } else if (name == "sparkles") {
        const auto star = [&](double x, double y, double radius) {
            QPainterPath path;
            path.moveTo(point(x, y - radius));
            path.quadTo(point(x, y), point(x + radius, y));
            path.quadTo(point(x, y), point(x, y + radius));
            path.quadTo(point(x, y), point(x - radius, y));
            path.quadTo(point(x, y), point(x, y - radius));
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawPath(path);
        };
        star(9, 13, 7.5);
        star(18, 6, 4);
        star(18.5, 18, 3.5);
    } else if (name == "slider.horizontal.3") {
        for (const auto& [y, knob] : {std::pair{6.0, 8.0}, std::pair{12.0, 15.0}, std::pair{18.0, 10.0}}) {
            painter.drawLine(point(3, y), point(21, y));
            painter.setBrush(color);
            painter.drawEllipse(point(knob, y), side * 0.08, side * 0.08);
            painter.setBrush(Qt::NoBrush);
        }
    } else if (name == "checkmark.shield") {
        QPainterPath shield;
        shield.moveTo(point(12, 2.5));
        shield.lineTo(point(20, 5.5));
        shield.lineTo(point(20, 11));
        shield.quadTo(point(20, 18), point(12, 21.5));
        shield.quadTo(point(4, 18), point(4, 11));
        shield.lineTo(point(4, 5.5));
        shield.closeSubpath();
        painter.drawPath(shield);
        QPainterPath tick;
        tick.moveTo(point(8.5, 12));
        tick.lineTo(point(11, 14.5));
        tick.lineTo(point(15.5, 9));
        painter.drawPath(tick);
    } else if (name == "macwindow") {
        // A window: its frame, the title bar's line and its three buttons.
        painter.drawRoundedRect(systemSymbolRect(square, 2.5, 4, 19, 16), side * 0.1, side * 0.1);
        painter.drawLine(point(2.5, 8.5), point(21.5, 8.5));
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        for (const double x : {5.5, 8.0, 10.5}) painter.drawEllipse(point(x, 6.3), side * 0.045, side * 0.045);
    } else if (name == "rectangle.badge.plus") {
        QPainterPath frame;
        frame.moveTo(point(15, 5));
        frame.lineTo(point(4, 5));
        frame.quadTo(point(2.5, 5), point(2.5, 6.5));
        frame.lineTo(point(2.5, 17.5));
        frame.quadTo(point(2.5, 19), point(4, 19));
        frame.lineTo(point(18.5, 19));
        frame.quadTo(point(20, 19), point(20, 17.5));
        frame.lineTo(point(20, 13));
        painter.drawPath(frame);
        painter.drawLine(point(19, 2.5), point(19, 9.5));
        painter.drawLine(point(15.5, 6), point(22.5, 6));
    } else if (name == "list.bullet.rectangle") {
        painter.drawRoundedRect(systemSymbolRect(square, 2.5, 4, 19, 16), side * 0.08, side * 0.08);
        for (const double y : {8.5, 12.0, 15.5}) {
            painter.drawPoint(point(7, y));
            painter.drawLine(point(10, y), point(18, y));
        }
    } else if (name == "arrow.right") {
        painter.drawLine(point(4, 12), point(20, 12));
        paintSystemSymbolArrowHead(painter, point(20, 12), 0, side * 0.28);
    } else if (name == "waveform.path.ecg") {
        QPainterPath trace;
        trace.moveTo(point(2, 12));
        trace.lineTo(point(7, 12));
        trace.lineTo(point(9, 7));
        trace.lineTo(point(12, 19));
        trace.lineTo(point(15, 4));
        trace.lineTo(point(17, 12));
        trace.lineTo(point(22, 12));
        painter.drawPath(trace);
    } else if (name == "thermometer.medium") {
        painter.drawRoundedRect(systemSymbolRect(square, 9.5, 2.5, 5, 13), side * 0.1, side * 0.1);
        painter.setBrush(color);
        painter.drawEllipse(point(12, 17.5), side * 0.17, side * 0.17);
        painter.drawLine(point(12, 9), point(12, 16));
        painter.setBrush(Qt::NoBrush);
    } else if (name == "hourglass") {
        QPainterPath glass;
        glass.moveTo(point(6, 3));
        glass.lineTo(point(18, 3));
        glass.lineTo(point(12, 12));
        glass.lineTo(point(18, 21));
        glass.lineTo(point(6, 21));
        glass.lineTo(point(12, 12));
        glass.closeSubpath();
        painter.drawPath(glass);
    } else if (name == "clock.badge.checkmark") {
        // A clock face with its hands, and a small tick in a badge at its lower right.
        painter.drawEllipse(systemSymbolRect(square, 2.5, 2.5, 16, 16));
        painter.drawLine(point(10.5, 10.5), point(10.5, 5.5));
        painter.drawLine(point(10.5, 10.5), point(14, 12));
        painter.drawEllipse(systemSymbolRect(square, 14, 14, 9, 9));
        QPainterPath tick;
        tick.moveTo(point(16, 18.5));
        tick.lineTo(point(17.8, 20.2));
        tick.lineTo(point(21, 16.5));
        painter.drawPath(tick);
    } else if (name == "checkmark") {
        QPainterPath tick;
        tick.moveTo(point(4.5, 12.5));
        tick.lineTo(point(9.5, 17.5));
        tick.lineTo(point(19.5, 6.5));
        painter.drawPath(tick);
    } else if (name == "xmark.octagon") {
        QPainterPath octagon;
        for (int corner = 0; corner < 8; ++corner) {
            const double angle = (corner * 45.0 + 22.5) * M_PI / 180.0;
            const QPointF at = centre + QPointF(std::cos(angle), std::sin(angle)) * side * 0.42;
            if (corner == 0) {
                octagon.moveTo(at);
            } else {
                octagon.lineTo(at);
            }
        }
        octagon.closeSubpath();
        painter.drawPath(octagon);
        painter.drawLine(point(9, 9), point(15, 15));
        painter.drawLine(point(15, 9), point(9, 15));
    } else if (name == "doc.text.magnifyingglass") {
        QPainterPath page;
        page.moveTo(point(13, 21));
        page.lineTo(point(5, 21));
        page.lineTo(point(5, 3));
        page.lineTo(point(14, 3));
        page.lineTo(point(18, 7));
        page.lineTo(point(18, 10));
        painter.drawPath(page);
        painter.drawLine(point(8, 8), point(13, 8));
        painter.drawLine(point(8, 11.5), point(12, 11.5));
        painter.drawEllipse(systemSymbolRect(square, 12.5, 12.5, 6, 6));
        painter.drawLine(point(17.8, 17.8), point(21, 21));
    } else if (name == "speaker.wave.2.fill") {
        paintSystemSymbolSpeaker(painter, square, color);
        painter.drawArc(systemSymbolRect(square, 10, 8, 6, 8), -50 * 16, 100 * 16);
        painter.drawArc(systemSymbolRect(square, 10, 4.5, 11, 15), -50 * 16, 100 * 16);
    } else if (name == "speaker.slash.fill") {
        paintSystemSymbolSpeaker(painter, square, color);
        painter.drawLine(point(3, 3), point(21, 21));
    } else if (name == "progress.indicator") {
        // Twelve spokes fading round the circle, as a waiting indicator stands still.
        for (int spoke = 0; spoke < 12; ++spoke) {
            const double angle = spoke * M_PI / 6;
            const QPointF direction(std::cos(angle), std::sin(angle));
            QColor faded = color;
            faded.setAlphaF(color.alphaF() * (0.25 + 0.75 * spoke / 11.0));
            painter.setPen(QPen(faded, stroke, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(centre + direction * side * 0.2, centre + direction * side * 0.42);
        }
    } else {
        return false;
    }
    return true;
}

} // namespace

bool isKnownSystemSymbol(std::string_view name) {
    return std::find(knownSymbolNames.begin(), knownSymbolNames.end(), name) != knownSymbolNames.end() ||
           isKnownComponentSymbol(name);
}

void paintSystemSymbol(QPainter& painter, std::string_view name, const QRectF& rect, const QColor& color) {
    if (isKnownComponentSymbol(name)) {
        paintComponentSymbol(painter, name, rect, color);
        return;
    }
    const double side = std::min(rect.width(), rect.height());
    if (!(side > 0)) return;
    const QRectF square(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The first symbols of the panel were drawn a little bolder than the rest; they keep their weight.
    const bool bolder = name == "sun.max" || name == "sun.max.fill" || name == "moon" ||
                        name == "circle.lefthalf.filled" || name == "chevron.right" || name == "hand.tap";
    QPen pen(color, std::max(1.0, side * (bolder ? 0.1 : 0.085)), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (!paintSystemSymbolShape(painter, name, square, color, pen)) {
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(square.center(), side * 0.36, side * 0.36);
    }
    painter.restore();
}

} // namespace ulvo
