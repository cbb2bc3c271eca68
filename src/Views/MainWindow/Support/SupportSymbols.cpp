#include "Views/MainWindow/Support/SupportSymbols.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <algorithm>
#include <array>
#include <cmath>

#include "Views/Components/QuillaneComponentSymbols.h"
#include "Views/Components/QuillaneSystemSymbol.h"

namespace ulvo {
namespace {

constexpr std::array<std::string_view, 14> supportOwnSymbolNames{
    "arrow.clockwise",
    "gearshape",
    "trash",
    "pause.circle",
    "play.circle",
    "eye.slash",
    "arrow.uturn.backward",
    "camera.filters",
    "display.trianglebadge.exclamationmark",
    "arrow.down.circle.fill",
    "sparkles",
    "minus.circle",
    "slider.horizontal.3",
    "arrow.triangle.2.circlepath",
};

// A point of the symbol's 24 × 24 grid inside `square`.
QPointF supportSymbolPoint(const QRectF& square, double x, double y) {
    return {square.left() + square.width() * x / 24.0, square.top() + square.height() * y / 24.0};
}

QRectF supportSymbolRect(const QRectF& square, double x, double y, double width, double height) {
    return {supportSymbolPoint(square, x, y), supportSymbolPoint(square, x + width, y + height)};
}

void paintSupportArrowHead(QPainter& painter, QPointF tip, double angleDegrees, double length) {
    const double angle = angleDegrees * M_PI / 180.0;
    for (const double spread : {150.0, -150.0}) {
        const double side = angle + spread * M_PI / 180.0;
        painter.drawLine(tip, tip + QPointF(std::cos(side) * length, std::sin(side) * length));
    }
}

// A circular arrow around the centre from `startDegrees` sweeping `sweepDegrees` (Qt's angles:
// counter-clockwise from three o'clock), with its head at the end.
void paintSupportCircularArrow(QPainter& painter, const QRectF& square, double startDegrees, double sweepDegrees) {
    const QRectF circle = supportSymbolRect(square, 4.5, 4.5, 15, 15);
    QPainterPath arc;
    arc.arcMoveTo(circle, startDegrees);
    arc.arcTo(circle, startDegrees, sweepDegrees);
    painter.drawPath(arc);
    const QPointF tip = arc.currentPosition();
    const double end = (startDegrees + sweepDegrees) * M_PI / 180.0;
    // The tangent of the arc where it ends, in screen coordinates (y grows downwards).
    const double direction = sweepDegrees < 0 ? 1.0 : -1.0;
    const double tangent = std::atan2(direction * -std::cos(end), direction * -std::sin(end));
    paintSupportArrowHead(painter, tip, tangent * 180.0 / M_PI, square.width() * 0.2);
}

void paintSupportOwnSymbol(QPainter& painter, std::string_view name, const QRectF& square, const QColor& color) {
    const double side = square.width();
    const double stroke = std::max(1.0, side * 0.085);
    const QPen pen(color, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const auto point = [&square](double x, double y) { return supportSymbolPoint(square, x, y); };
    const QRectF ring = supportSymbolRect(square, 2.5, 2.5, 19, 19);

    if (name == "arrow.clockwise") {
        paintSupportCircularArrow(painter, square, 100, -300);
    } else if (name == "arrow.triangle.2.circlepath") {
        paintSupportCircularArrow(painter, square, 20, 140);
        paintSupportCircularArrow(painter, square, 200, 140);
    } else if (name == "gearshape") {
        for (int tooth = 0; tooth < 8; ++tooth) {
            const double angle = tooth * M_PI / 4;
            const QPointF centre = point(12, 12);
            painter.drawLine(centre + QPointF(std::cos(angle), std::sin(angle)) * side * 0.3,
                             centre + QPointF(std::cos(angle), std::sin(angle)) * side * 0.42);
        }
        painter.drawEllipse(supportSymbolRect(square, 5.5, 5.5, 13, 13));
        painter.drawEllipse(supportSymbolRect(square, 9.5, 9.5, 5, 5));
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
    } else if (name == "minus.circle") {
        painter.drawEllipse(ring);
        painter.drawLine(point(8, 12), point(16, 12));
    } else if (name == "eye.slash") {
        QPainterPath eye;
        eye.moveTo(point(2.5, 12));
        eye.quadTo(point(12, 3), point(21.5, 12));
        eye.quadTo(point(12, 21), point(2.5, 12));
        painter.drawPath(eye);
        painter.drawEllipse(supportSymbolRect(square, 9, 9, 6, 6));
        painter.drawLine(point(4, 4), point(20, 20));
    } else if (name == "arrow.uturn.backward") {
        QPainterPath hook;
        hook.moveTo(point(19, 19));
        hook.lineTo(point(19, 13));
        hook.arcTo(supportSymbolRect(square, 9, 5, 10, 10), 0, 90);
        hook.lineTo(point(5, 5));
        painter.drawPath(hook);
        paintSupportArrowHead(painter, point(5, 5), 180, side * 0.22);
    } else if (name == "camera.filters") {
        painter.drawEllipse(supportSymbolRect(square, 3, 3, 11, 11));
        painter.drawEllipse(supportSymbolRect(square, 10, 3, 11, 11));
        painter.drawEllipse(supportSymbolRect(square, 6.5, 10, 11, 11));
    } else if (name == "display.trianglebadge.exclamationmark") {
        painter.drawRoundedRect(supportSymbolRect(square, 2, 3.5, 17, 12), side * 0.06, side * 0.06);
        painter.drawLine(point(10.5, 15.5), point(10.5, 19));
        painter.drawLine(point(7, 19.5), point(13, 19.5));
        QPainterPath badge;
        badge.moveTo(point(18, 11));
        badge.lineTo(point(23, 21));
        badge.lineTo(point(13, 21));
        badge.closeSubpath();
        painter.setBrush(color);
        painter.drawPath(badge);
        painter.setPen(QPen(color.lightness() > 140 ? QColor(0, 0, 0, 220) : QColor(255, 255, 255, 235), stroke * 0.8,
                            Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(point(18, 14.5), point(18, 17.5));
        painter.drawPoint(point(18, 19.3));
    } else if (name == "arrow.down.circle.fill") {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(ring);
        const QColor ink = color.lightness() > 140 ? QColor(0, 0, 0, 220) : QColor(255, 255, 255, 235);
        painter.setPen(QPen(ink, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(point(12, 7), point(12, 16.5));
        paintSupportArrowHead(painter, point(12, 16.5), 90, side * 0.2);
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
    }
}

} // namespace

bool isKnownSupportSymbol(std::string_view name) {
    return std::find(supportOwnSymbolNames.begin(), supportOwnSymbolNames.end(), name) != supportOwnSymbolNames.end() ||
           isKnownQuillaneComponentSymbol(name) || isKnownQuillaneSystemSymbol(name);
}

void paintSupportSymbol(QPainter& painter, std::string_view name, const QRectF& rect, const QColor& color) {
    if (isKnownQuillaneComponentSymbol(name)) {
        paintQuillaneComponentSymbol(painter, name, rect, color);
        return;
    }
    if (std::find(supportOwnSymbolNames.begin(), supportOwnSymbolNames.end(), name) == supportOwnSymbolNames.end()) {
        paintQuillaneSystemSymbol(painter, name, rect, color);
        return;
    }
    const double side = std::min(rect.width(), rect.height());
    if (!(side > 0)) return;
    const QRectF square(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintSupportOwnSymbol(painter, name, square, color);
    painter.restore();
}

} // namespace ulvo
