/*
 * Draws named symbols as strokes and fills in the caller's colour, scaled to the given rectangle.
 * paintSystemSymbol passes component names to their own painter; for the rest it centres a square,
 * sets a round pen and lets paintSystemSymbolShape look up the drawing function in a table. The
 * drawing functions receive a SystemSymbolCanvas and place their points on a 24 × 24 grid or as
 * fractions of the side. They may leave the painter's pen and brush changed, because
 * paintSystemSymbol saves and restores its state around them.
 */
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
    // With a square 48 wide whose left edge is at 10, x = 12 gives 10 + 48 * 12 / 24 = 34.
    return {square.left() + square.width() * x / 24.0, square.top() + square.height() * y / 24.0};
}

QRectF systemSymbolRect(const QRectF& square, double x, double y, double width, double height) {
    // Built from two opposite corners, so position and size scale together with the square.
    return {systemSymbolPoint(square, x, y), systemSymbolPoint(square, x + width, y + height)};
}

// Draws two strokes back from `tip`, each 30 degrees off the line behind it. The angle grows
// clockwise on screen because y grows downwards: 0 points right, 90 down and 180 left. `length` is
// in painter units, not grid units, so callers derive it from the symbol's side.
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
    // Starts the path on the circle itself; without this, arcTo would first draw a line from the
    // origin to the start of the arc.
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
    // Lightness runs from 0 to 255: white gives the dark ink and black the light one. The alpha of
    // `color` plays no part in the choice.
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
    // The pen stays on, so the body is outlined as well as filled and its corners come out round.
    // The brush is put back to none afterwards for the shapes that follow.
    painter.setBrush(color);
    painter.drawPath(speaker);
    painter.setBrush(Qt::NoBrush);
}

// What a symbol's shape is drawn with: the painter with its pen set, the symbol's square and the
// places on its 24 × 24 grid that many shapes share.
struct SystemSymbolCanvas {
    // The references point at arguments of the running paint call, so a canvas must not be kept
    // after it. The members are filled by position in paintSystemSymbolShape, so their order here
    // has to match the list there.
    QPainter& painter;
    std::string_view name;
    const QRectF& square;
    const QColor& color;
    // The pen the painter was given, held outside it: a change here shows only after another
    // setPen. It can be changed even through a const canvas, since this is a reference.
    QPen& pen;
    double side;
    QPointF centre;
    // The pen's width when the canvas was made; later changes to `pen` do not reach it.
    double stroke;
    // The circle that ringed symbols are drawn in.
    QRectF ring;

    QPointF point(double x, double y) const { return systemSymbolPoint(square, x, y); }
};

// Serves both sun names; the name decides only whether the core is filled.
void paintSunMaxSymbol(const SystemSymbolCanvas& c) {
    const double core = c.side * 0.2;
    if (c.name == "sun.max.fill") c.painter.setBrush(c.color);
    c.painter.drawEllipse(c.centre, core, core);
    const double pi = std::acos(-1.0);
    for (int ray = 0; ray < 8; ++ray) {
        const double angle = ray * pi / 4;
        const QPointF direction(std::cos(angle), std::sin(angle));
        // Eight rays, 45 degrees apart. At a side of 24 they run from 8.16 to 10.8 from the
        // centre, while the core's radius is 4.8, so a gap stays between them even with the 2.4
        // wide pen.
        c.painter.drawLine(c.centre + direction * c.side * 0.34, c.centre + direction * c.side * 0.45);
    }
}

// Cuts one disc out of another, shifted up and to the right, which leaves a crescent. Subtracting
// the path, rather than painting over it, lets the background show through the cut.
void paintMoonSymbol(const SystemSymbolCanvas& c) {
    QPainterPath disc;
    disc.addEllipse(c.centre, c.side * 0.4, c.side * 0.4);
    QPainterPath bite;
    bite.addEllipse(c.centre + QPointF(c.side * 0.22, -c.side * 0.16), c.side * 0.34, c.side * 0.34);
    // An outline would thicken the crescent and blunt its points, so only the fill is drawn.
    c.painter.setPen(Qt::NoPen);
    c.painter.setBrush(c.color);
    c.painter.drawPath(disc.subtracted(bite));
}

void paintCircleLefthalfFilledSymbol(const SystemSymbolCanvas& c) {
    const double radius = c.side * 0.42;
    c.painter.drawEllipse(c.centre, radius, radius);
    QPainterPath half;
    half.moveTo(c.centre.x(), c.centre.y() - radius);
    // Angles run counter-clockwise from three o'clock: from 90 at the top, 180 degrees lead
    // through the left side to the bottom. Closing the path adds the straight edge back up the
    // middle.
    half.arcTo(QRectF(c.centre.x() - radius, c.centre.y() - radius, 2 * radius, 2 * radius), 90, 180);
    half.closeSubpath();
    // The pen goes only after the full ring is drawn; the half needs just its fill.
    c.painter.setPen(Qt::NoPen);
    c.painter.setBrush(c.color);
    c.painter.drawPath(half);
}

void paintChevronRightSymbol(const SystemSymbolCanvas& c) {
    QPainterPath chevron;
    chevron.moveTo(c.centre + QPointF(-c.side * 0.14, -c.side * 0.3));
    chevron.lineTo(c.centre + QPointF(c.side * 0.16, 0));
    chevron.lineTo(c.centre + QPointF(-c.side * 0.14, c.side * 0.3));
    c.painter.drawPath(chevron);
}

void paintHandTapSymbol(const SystemSymbolCanvas& c) {
    // A raised finger on a palm, with two short tap marks above the fingertip.
    c.pen.setWidthF(std::max(1.0, c.side * 0.08));
    // The canvas pen was narrowed above, and the painter keeps its own copy, so it has to be set
    // again. At a side of 24 the stroke is 1.92 instead of 2.4.
    c.painter.setPen(c.pen);
    QPainterPath hand;
    // The left edge of the finger, which is 0.14 of the side wide. Its top is centred 0.07 further
    // right, where the arc below has its centre.
    const double fingerX = c.centre.x() - c.side * 0.06;
    hand.moveTo(fingerX, c.square.bottom() - c.side * 0.08);
    hand.lineTo(fingerX - c.side * 0.14, c.square.bottom() - c.side * 0.3);
    hand.moveTo(fingerX, c.square.bottom() - c.side * 0.08);
    hand.lineTo(c.centre.x() + c.side * 0.3, c.square.bottom() - c.side * 0.08);
    hand.lineTo(c.centre.x() + c.side * 0.3, c.centre.y() + c.side * 0.02);
    hand.quadTo(c.centre.x() + c.side * 0.3, c.centre.y() - c.side * 0.08, c.centre.x() + c.side * 0.08,
                c.centre.y() - c.side * 0.04);
    hand.moveTo(fingerX, c.square.bottom() - c.side * 0.2);
    hand.lineTo(fingerX, c.centre.y() - c.side * 0.2);
    hand.quadTo(fingerX, c.centre.y() - c.side * 0.3, fingerX + c.side * 0.07, c.centre.y() - c.side * 0.3);
    hand.quadTo(fingerX + c.side * 0.14, c.centre.y() - c.side * 0.3, fingerX + c.side * 0.14,
                c.centre.y() - c.side * 0.2);
    hand.lineTo(fingerX + c.side * 0.14, c.centre.y() + c.side * 0.02);
    c.painter.drawPath(hand);
    const QPointF tip(fingerX + c.side * 0.07, c.centre.y() - c.side * 0.3);
    // drawArc counts in sixteenths of a degree, hence the factor 16: the arc starts at 30 degrees
    // and sweeps 120, so it is symmetric above the fingertip.
    c.painter.drawArc(QRectF(tip.x() - c.side * 0.2, tip.y() - c.side * 0.2, c.side * 0.4, c.side * 0.4), 30 * 16,
                      120 * 16);
}

void paintArrowClockwiseSymbol(const SystemSymbolCanvas& c) {
    // A negative sweep runs clockwise: from 100 degrees to -200, which is the same place as 160.
    // The 60 degrees between them stay open at the upper left.
    paintSystemSymbolCircularArrow(c.painter, c.square, 100, -300);
}

void paintArrowTriangle2CirclepathSymbol(const SystemSymbolCanvas& c) {
    // Two arcs, 20 to 160 and 200 to 340 degrees, leave equal gaps of 40 degrees at three and nine
    // o'clock.
    paintSystemSymbolCircularArrow(c.painter, c.square, 20, 140);
    paintSystemSymbolCircularArrow(c.painter, c.square, 200, 140);
}

void paintGearshapeSymbol(const SystemSymbolCanvas& c) {
    for (int tooth = 0; tooth < 8; ++tooth) {
        const double angle = tooth * M_PI / 4;
        const QPointF direction(std::cos(angle), std::sin(angle));
        // At a side of 24 the teeth start 7.2 from the centre. The body's radius is 6.5, and half
        // of its 2.04 wide stroke reaches 7.52, so teeth and body join without a gap.
        c.painter.drawLine(c.centre + direction * c.side * 0.3, c.centre + direction * c.side * 0.42);
    }
    c.painter.drawEllipse(systemSymbolRect(c.square, 5.5, 5.5, 13, 13));
    c.painter.drawEllipse(systemSymbolRect(c.square, 9.5, 9.5, 5, 5));
}

void paintTrashSymbol(const SystemSymbolCanvas& c) {
    c.painter.drawLine(c.point(4, 6), c.point(20, 6));
    c.painter.drawLine(c.point(9.5, 6), c.point(10, 3.5));
    c.painter.drawLine(c.point(10, 3.5), c.point(14, 3.5));
    c.painter.drawLine(c.point(14, 3.5), c.point(14.5, 6));
    // Left open at the top, where the lid's line already closes it. The sides lean inwards, from
    // 12 units wide at the lid to 10 at the base.
    QPainterPath bin;
    bin.moveTo(c.point(6, 6));
    bin.lineTo(c.point(7, 21));
    bin.lineTo(c.point(17, 21));
    bin.lineTo(c.point(18, 6));
    c.painter.drawPath(bin);
    c.painter.drawLine(c.point(10, 10), c.point(10, 17));
    c.painter.drawLine(c.point(14, 10), c.point(14, 17));
}

void paintPauseCircleSymbol(const SystemSymbolCanvas& c) {
    c.painter.drawEllipse(c.ring);
    c.painter.drawLine(c.point(10, 8), c.point(10, 16));
    c.painter.drawLine(c.point(14, 8), c.point(14, 16));
}

void paintPlayCircleSymbol(const SystemSymbolCanvas& c) {
    c.painter.drawEllipse(c.ring);
    QPainterPath triangle;
    // Placed right of the middle on purpose of balance: its centroid is at x = (10 + 16.5 + 10) /
    // 3 = 12.17, close to the ring's centre at 12.
    triangle.moveTo(c.point(10, 8));
    triangle.lineTo(c.point(16.5, 12));
    triangle.lineTo(c.point(10, 16));
    triangle.closeSubpath();
    c.painter.drawPath(triangle);
}

// Draws both minus.circle and plus.circle; the upright stroke is added for the plus alone.
void paintMinusCircleSymbol(const SystemSymbolCanvas& c) {
    c.painter.drawEllipse(c.ring);
    c.painter.drawLine(c.point(8, 12), c.point(16, 12));
    if (c.name == "plus.circle") c.painter.drawLine(c.point(12, 8), c.point(12, 16));
}

void paintExclamationmarkCircleSymbol(const SystemSymbolCanvas& c) {
    c.painter.drawEllipse(c.ring);
    c.painter.drawLine(c.point(12, 7), c.point(12, 13.5));
    // A point drawn with a round-capped pen is a dot as wide as the stroke.
    c.painter.drawPoint(c.point(12, 17));
}

void paintEyeSlashSymbol(const SystemSymbolCanvas& c) {
    QPainterPath eye;
    eye.moveTo(c.point(2.5, 12));
    // A quadratic curve passes halfway to its control point: with ends at y = 12 and control at 3,
    // the lid peaks at 7.5. The lower lid mirrors it at 16.5.
    eye.quadTo(c.point(12, 3), c.point(21.5, 12));
    eye.quadTo(c.point(12, 21), c.point(2.5, 12));
    c.painter.drawPath(eye);
    c.painter.drawEllipse(systemSymbolRect(c.square, 9, 9, 6, 6));
    c.painter.drawLine(c.point(4, 4), c.point(20, 20));
}

void paintArrowUturnBackwardSymbol(const SystemSymbolCanvas& c) {
    const bool circled = c.name == "arrow.uturn.backward.circle";
    if (circled) c.painter.drawEllipse(c.ring);
    // Inside a c.ring the hook is drawn smaller, on the same grid.
    const double inset = circled ? 4.0 : 0.0;
    // The grid shrinks towards its middle: 12 maps to 4 + 12 * 0.66 = 11.92, and 19 to 16.54. The
    // arrowhead's length takes the same factor, but the stroke width does not.
    const double scale = circled ? 0.66 : 1.0;
    const auto hookPoint = [&](double x, double y) { return c.point(inset + x * scale, inset + y * scale); };
    QPainterPath hook;
    hook.moveTo(hookPoint(19, 19));
    hook.lineTo(hookPoint(19, 13));
    // The arc's circle is centred on (14, 10) with radius 5. arcTo first joins (19, 13) to the
    // arc's start at (19, 10), then turns a quarter up to (14, 5), where the line to the tip
    // continues.
    hook.arcTo(QRectF(hookPoint(9, 5), hookPoint(19, 15)), 0, 90);
    hook.lineTo(hookPoint(5, 5));
    c.painter.drawPath(hook);
    paintSystemSymbolArrowHead(c.painter, hookPoint(5, 5), 180, c.side * 0.22 * scale);
}

void paintCameraFiltersSymbol(const SystemSymbolCanvas& c) {
    // Three circles of diameter 11 whose centres lie 7 to 7.9 units apart, so each overlaps the
    // other two. They are unfilled, which keeps the crossing outlines visible.
    c.painter.drawEllipse(systemSymbolRect(c.square, 3, 3, 11, 11));
    c.painter.drawEllipse(systemSymbolRect(c.square, 10, 3, 11, 11));
    c.painter.drawEllipse(systemSymbolRect(c.square, 6.5, 10, 11, 11));
}

void paintDisplayTrianglebadgeExclamationmarkSymbol(const SystemSymbolCanvas& c) {
    c.painter.drawRoundedRect(systemSymbolRect(c.square, 2, 3.5, 17, 12), c.side * 0.06, c.side * 0.06);
    c.painter.drawLine(c.point(10.5, 15.5), c.point(10.5, 19));
    c.painter.drawLine(c.point(7, 19.5), c.point(13, 19.5));
    QPainterPath badge;
    badge.moveTo(c.point(18, 11));
    badge.lineTo(c.point(23, 21));
    badge.lineTo(c.point(13, 21));
    badge.closeSubpath();
    // Drawn after the screen, so the filled triangle covers the frame's lower right corner.
    c.painter.setBrush(c.color);
    c.painter.drawPath(badge);
    // The mark lies on a triangle filled with the symbol's colour, so it needs the contrasting
    // ink; the symbol's own pen would vanish there.
    c.painter.setPen(QPen(systemSymbolInk(c.color), c.stroke * 0.8, Qt::SolidLine, Qt::RoundCap));
    c.painter.drawLine(c.point(18, 14.5), c.point(18, 17.5));
    c.painter.drawPoint(c.point(18, 19.3));
}

void paintArrowDownCircleFillSymbol(const SystemSymbolCanvas& c) {
    // Without a pen the disc ends exactly at the ring's radius of 9.5 units rather than half a
    // stroke outside it.
    c.painter.setPen(Qt::NoPen);
    c.painter.setBrush(c.color);
    c.painter.drawEllipse(c.ring);
    // The arrow is drawn on top in the contrasting ink, shaft and head alike, since the head uses
    // the painter's current pen.
    c.painter.setPen(QPen(systemSymbolInk(c.color), c.stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    c.painter.drawLine(c.point(12, 7), c.point(12, 16.5));
    paintSystemSymbolArrowHead(c.painter, c.point(12, 16.5), 90, c.side * 0.2);
}

void paintSparklesSymbol(const SystemSymbolCanvas& c) {
    // A four-pointed star: each side curves towards the centre, which is the control point shared
    // by its four curves, and so comes out hollow. `radius` is in grid units, from the centre to a
    // point.
    const auto star = [&](double x, double y, double radius) {
        QPainterPath path;
        path.moveTo(c.point(x, y - radius));
        path.quadTo(c.point(x, y), c.point(x + radius, y));
        path.quadTo(c.point(x, y), c.point(x, y + radius));
        path.quadTo(c.point(x, y), c.point(x - radius, y));
        path.quadTo(c.point(x, y), c.point(x, y - radius));
        c.painter.setPen(Qt::NoPen);
        c.painter.setBrush(c.color);
        c.painter.drawPath(path);
    };
    star(9, 13, 7.5);
    star(18, 6, 4);
    star(18.5, 18, 3.5);
}

void paintSliderHorizontal3Symbol(const SystemSymbolCanvas& c) {
    // Each pair holds a row's height and the place of its knob along that row.
    for (const auto& [y, knob] : {std::pair{6.0, 8.0}, std::pair{12.0, 15.0}, std::pair{18.0, 10.0}}) {
        c.painter.drawLine(c.point(3, y), c.point(21, y));
        c.painter.setBrush(c.color);
        c.painter.drawEllipse(c.point(knob, y), c.side * 0.08, c.side * 0.08);
        // Ends each row with the brush as the function received it.
        c.painter.setBrush(Qt::NoBrush);
    }
}

void paintCheckmarkShieldSymbol(const SystemSymbolCanvas& c) {
    QPainterPath shield;
    shield.moveTo(c.point(12, 2.5));
    shield.lineTo(c.point(20, 5.5));
    shield.lineTo(c.point(20, 11));
    // The two curves meet in the point at the bottom, and the right and left halves mirror each
    // other about x = 12.
    shield.quadTo(c.point(20, 18), c.point(12, 21.5));
    shield.quadTo(c.point(4, 18), c.point(4, 11));
    shield.lineTo(c.point(4, 5.5));
    shield.closeSubpath();
    c.painter.drawPath(shield);
    QPainterPath tick;
    tick.moveTo(c.point(8.5, 12));
    tick.lineTo(c.point(11, 14.5));
    tick.lineTo(c.point(15.5, 9));
    c.painter.drawPath(tick);
}

void paintMacwindowSymbol(const SystemSymbolCanvas& c) {
    // A window: its frame, the title bar's line and its three buttons.
    c.painter.drawRoundedRect(systemSymbolRect(c.square, 2.5, 4, 19, 16), c.side * 0.1, c.side * 0.1);
    c.painter.drawLine(c.point(2.5, 8.5), c.point(21.5, 8.5));
    // The buttons are tiny: at a side of 24 their radius is 1.08, and half a stroke around them
    // would nearly double it. So they are filled without an outline.
    c.painter.setPen(Qt::NoPen);
    c.painter.setBrush(c.color);
    for (const double x : {5.5, 8.0, 10.5}) c.painter.drawEllipse(c.point(x, 6.3), c.side * 0.045, c.side * 0.045);
}

void paintRectangleBadgePlusSymbol(const SystemSymbolCanvas& c) {
    // The frame runs from (15, 5) round the left and bottom to (20, 13) and stays open at the
    // upper right. The plus sits in that opening, centred on (19, 6).
    QPainterPath frame;
    frame.moveTo(c.point(15, 5));
    frame.lineTo(c.point(4, 5));
    frame.quadTo(c.point(2.5, 5), c.point(2.5, 6.5));
    frame.lineTo(c.point(2.5, 17.5));
    frame.quadTo(c.point(2.5, 19), c.point(4, 19));
    frame.lineTo(c.point(18.5, 19));
    frame.quadTo(c.point(20, 19), c.point(20, 17.5));
    frame.lineTo(c.point(20, 13));
    c.painter.drawPath(frame);
    c.painter.drawLine(c.point(19, 2.5), c.point(19, 9.5));
    c.painter.drawLine(c.point(15.5, 6), c.point(22.5, 6));
}

void paintListBulletRectangleSymbol(const SystemSymbolCanvas& c) {
    c.painter.drawRoundedRect(systemSymbolRect(c.square, 2.5, 4, 19, 16), c.side * 0.08, c.side * 0.08);
    for (const double y : {8.5, 12.0, 15.5}) {
        // The bullets are dots as wide as the stroke, made by the pen's round cap; no brush is
        // needed.
        c.painter.drawPoint(c.point(7, y));
        c.painter.drawLine(c.point(10, y), c.point(18, y));
    }
}

void paintArrowRightSymbol(const SystemSymbolCanvas& c) {
    c.painter.drawLine(c.point(4, 12), c.point(20, 12));
    paintSystemSymbolArrowHead(c.painter, c.point(20, 12), 0, c.side * 0.28);
}

void paintWaveformPathEcgSymbol(const SystemSymbolCanvas& c) {
    // Both ends rest on the line y = 12, with the peaks above it at 7 and 4 and the dip below it
    // at 19.
    QPainterPath trace;
    trace.moveTo(c.point(2, 12));
    trace.lineTo(c.point(7, 12));
    trace.lineTo(c.point(9, 7));
    trace.lineTo(c.point(12, 19));
    trace.lineTo(c.point(15, 4));
    trace.lineTo(c.point(17, 12));
    trace.lineTo(c.point(22, 12));
    c.painter.drawPath(trace);
}

void paintThermometerMediumSymbol(const SystemSymbolCanvas& c) {
    c.painter.drawRoundedRect(systemSymbolRect(c.square, 9.5, 2.5, 5, 13), c.side * 0.1, c.side * 0.1);
    c.painter.setBrush(c.color);
    // The filled bulb is drawn over the tube and hides its lower edge: at a side of 24 it reaches
    // from about 13.4 to 21.6, while the tube ends at 15.5.
    c.painter.drawEllipse(c.point(12, 17.5), c.side * 0.17, c.side * 0.17);
    // Ends inside the bulb, so the column and the bulb read as one.
    c.painter.drawLine(c.point(12, 9), c.point(12, 16));
    c.painter.setBrush(Qt::NoBrush);
}

void paintHourglassSymbol(const SystemSymbolCanvas& c) {
    QPainterPath glass;
    glass.moveTo(c.point(6, 3));
    glass.lineTo(c.point(18, 3));
    // The path passes the waist at (12, 12) twice, and closing it draws the last side from there
    // back to the upper left corner.
    glass.lineTo(c.point(12, 12));
    glass.lineTo(c.point(18, 21));
    glass.lineTo(c.point(6, 21));
    glass.lineTo(c.point(12, 12));
    glass.closeSubpath();
    c.painter.drawPath(glass);
}

void paintClockBadgeCheckmarkSymbol(const SystemSymbolCanvas& c) {
    // A clock face with its hands, and a small tick in a badge at its lower right.
    c.painter.drawEllipse(systemSymbolRect(c.square, 2.5, 2.5, 16, 16));
    c.painter.drawLine(c.point(10.5, 10.5), c.point(10.5, 5.5));
    c.painter.drawLine(c.point(10.5, 10.5), c.point(14, 12));
    // The badge is centred on (18.5, 18.5) with a radius of 4.5, and the tick's points below lie
    // inside it.
    c.painter.drawEllipse(systemSymbolRect(c.square, 14, 14, 9, 9));
    QPainterPath tick;
    tick.moveTo(c.point(16, 18.5));
    tick.lineTo(c.point(17.8, 20.2));
    tick.lineTo(c.point(21, 16.5));
    c.painter.drawPath(tick);
}

void paintCheckmarkSymbol(const SystemSymbolCanvas& c) {
    QPainterPath tick;
    tick.moveTo(c.point(4.5, 12.5));
    tick.lineTo(c.point(9.5, 17.5));
    tick.lineTo(c.point(19.5, 6.5));
    c.painter.drawPath(tick);
}

void paintXmarkOctagonSymbol(const SystemSymbolCanvas& c) {
    QPainterPath octagon;
    for (int corner = 0; corner < 8; ++corner) {
        // The offset of 22.5 degrees puts a flat side at the top, the bottom and both flanks.
        // Corners 7 and 0, at 337.5 and 22.5 degrees, share the same x and form the right side.
        const double angle = (corner * 45.0 + 22.5) * M_PI / 180.0;
        const QPointF at = c.centre + QPointF(std::cos(angle), std::sin(angle)) * c.side * 0.42;
        if (corner == 0) {
            octagon.moveTo(at);
        } else {
            octagon.lineTo(at);
        }
    }
    octagon.closeSubpath();
    c.painter.drawPath(octagon);
    c.painter.drawLine(c.point(9, 9), c.point(15, 15));
    c.painter.drawLine(c.point(15, 9), c.point(9, 15));
}

void paintDocTextMagnifyingglassSymbol(const SystemSymbolCanvas& c) {
    QPainterPath page;
    // The outline stops at (18, 10) and begins again at (13, 21), which leaves the lower right
    // corner open for the lens.
    page.moveTo(c.point(13, 21));
    page.lineTo(c.point(5, 21));
    page.lineTo(c.point(5, 3));
    page.lineTo(c.point(14, 3));
    page.lineTo(c.point(18, 7));
    page.lineTo(c.point(18, 10));
    c.painter.drawPath(page);
    c.painter.drawLine(c.point(8, 8), c.point(13, 8));
    c.painter.drawLine(c.point(8, 11.5), c.point(12, 11.5));
    c.painter.drawEllipse(systemSymbolRect(c.square, 12.5, 12.5, 6, 6));
    // The lens is centred on (15.5, 15.5) with radius 3, so its edge on the diagonal is at about
    // 17.6. The handle starts just beyond that.
    c.painter.drawLine(c.point(17.8, 17.8), c.point(21, 21));
}

void paintSpeakerWave2FillSymbol(const SystemSymbolCanvas& c) {
    paintSystemSymbolSpeaker(c.painter, c.square, c.color);
    // In sixteenths of a degree: each wave runs from -50 to 50, symmetric about three o'clock. The
    // second uses a larger ellipse, which puts it further right and makes it taller.
    c.painter.drawArc(systemSymbolRect(c.square, 10, 8, 6, 8), -50 * 16, 100 * 16);
    c.painter.drawArc(systemSymbolRect(c.square, 10, 4.5, 11, 15), -50 * 16, 100 * 16);
}

void paintSpeakerSlashFillSymbol(const SystemSymbolCanvas& c) {
    paintSystemSymbolSpeaker(c.painter, c.square, c.color);
    c.painter.drawLine(c.point(3, 3), c.point(21, 21));
}

void paintProgressIndicatorSymbol(const SystemSymbolCanvas& c) {
    // Twelve spokes fading round the circle, as a waiting indicator stands still.
    for (int spoke = 0; spoke < 12; ++spoke) {
        const double angle = spoke * M_PI / 6;
        const QPointF direction(std::cos(angle), std::sin(angle));
        QColor faded = c.color;
        // The first spoke has a quarter of the colour's alpha and the last, 0.25 + 0.75 * 11 / 11
        // = 1, all of it. Multiplying by the given alpha keeps a translucent colour translucent.
        faded.setAlphaF(c.color.alphaF() * (0.25 + 0.75 * spoke / 11.0));
        // Each spoke needs a pen of its own, because its colour differs; `stroke` keeps the common
        // width.
        c.painter.setPen(QPen(faded, c.stroke, Qt::SolidLine, Qt::RoundCap));
        c.painter.drawLine(c.centre + direction * c.side * 0.2, c.centre + direction * c.side * 0.42);
    }
}

// Each symbol name and the function that draws it.
constexpr std::pair<std::string_view, void (*)(const SystemSymbolCanvas&)> systemSymbolShapes[] = {
    {"sun.max", paintSunMaxSymbol},
    {"sun.max.fill", paintSunMaxSymbol},
    {"moon", paintMoonSymbol},
    {"circle.lefthalf.filled", paintCircleLefthalfFilledSymbol},
    {"chevron.right", paintChevronRightSymbol},
    {"hand.tap", paintHandTapSymbol},
    {"arrow.clockwise", paintArrowClockwiseSymbol},
    {"arrow.triangle.2.circlepath", paintArrowTriangle2CirclepathSymbol},
    {"gearshape", paintGearshapeSymbol},
    {"trash", paintTrashSymbol},
    {"pause.circle", paintPauseCircleSymbol},
    {"play.circle", paintPlayCircleSymbol},
    {"minus.circle", paintMinusCircleSymbol},
    {"plus.circle", paintMinusCircleSymbol},
    {"exclamationmark.circle", paintExclamationmarkCircleSymbol},
    {"eye.slash", paintEyeSlashSymbol},
    {"arrow.uturn.backward", paintArrowUturnBackwardSymbol},
    {"arrow.uturn.backward.circle", paintArrowUturnBackwardSymbol},
    {"camera.filters", paintCameraFiltersSymbol},
    {"display.trianglebadge.exclamationmark", paintDisplayTrianglebadgeExclamationmarkSymbol},
    {"arrow.down.circle.fill", paintArrowDownCircleFillSymbol},
    {"sparkles", paintSparklesSymbol},
    {"slider.horizontal.3", paintSliderHorizontal3Symbol},
    {"checkmark.shield", paintCheckmarkShieldSymbol},
    {"macwindow", paintMacwindowSymbol},
    {"rectangle.badge.plus", paintRectangleBadgePlusSymbol},
    {"list.bullet.rectangle", paintListBulletRectangleSymbol},
    {"arrow.right", paintArrowRightSymbol},
    {"waveform.path.ecg", paintWaveformPathEcgSymbol},
    {"thermometer.medium", paintThermometerMediumSymbol},
    {"hourglass", paintHourglassSymbol},
    {"clock.badge.checkmark", paintClockBadgeCheckmarkSymbol},
    {"checkmark", paintCheckmarkSymbol},
    {"xmark.octagon", paintXmarkOctagonSymbol},
    {"doc.text.magnifyingglass", paintDocTextMagnifyingglassSymbol},
    {"speaker.wave.2.fill", paintSpeakerWave2FillSymbol},
    {"speaker.slash.fill", paintSpeakerSlashFillSymbol},
    {"progress.indicator", paintProgressIndicatorSymbol},
};

// Draws `name` in `square` with `pen` set; false when the name has no drawing here.
bool paintSystemSymbolShape(QPainter& painter, std::string_view name, const QRectF& square, const QColor& color,
                            QPen& pen) {
    // Names are compared whole and case-sensitively, so "sun.max" does not match the row for
    // "sun.max.fill".
    const auto shape = std::find_if(std::begin(systemSymbolShapes), std::end(systemSymbolShapes),
                                    [name](const auto& row) { return row.first == name; });
    if (shape == std::end(systemSymbolShapes)) return false;
    // Fills the canvas by position. The ring is 19 units across, from 2.5 to 21.5, which leaves
    // room inside the square for half of its stroke.
    shape->second({painter, name, square, color, pen, square.width(), square.center(), pen.widthF(),
                   systemSymbolRect(square, 2.5, 2.5, 19, 19)});
    return true;
}

} // namespace

bool isKnownSystemSymbol(std::string_view name) {
    // Answers from knownSymbolNames, not from the drawing table, so a new symbol needs an entry in
    // both. Listed only here it would count as known but be drawn as the plain fallback ring;
    // listed only in the table it would be drawn but reported unknown.
    return std::find(knownSymbolNames.begin(), knownSymbolNames.end(), name) != knownSymbolNames.end() ||
           isKnownComponentSymbol(name);
}

void paintSystemSymbol(QPainter& painter, std::string_view name, const QRectF& rect, const QColor& color) {
    // Checked first, so a component symbol wins over a drawing of the same name in the table.
    if (isKnownComponentSymbol(name)) {
        paintComponentSymbol(painter, name, rect, color);
        return;
    }
    const double side = std::min(rect.width(), rect.height());
    // An empty or negative rectangle draws nothing. Written as a negation so that a NaN side, for
    // which every comparison is false, returns here too.
    if (!(side > 0)) return;
    // The largest centred square: in a rectangle of 40 × 24 the side is 24, with 8 left free on
    // the left and right.
    const QRectF square(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    // The matching restore undoes the pens, brushes and render hint set below, so the caller's
    // painter comes back unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The first symbols of the panel were drawn a little bolder than the rest; they keep their weight.
    const bool bolder = name == "sun.max" || name == "sun.max.fill" || name == "moon" ||
                        name == "circle.lefthalf.filled" || name == "chevron.right" || name == "hand.tap";
    // At a side of 24 the stroke is 2.4 for the bolder names and 2.04 for the others. The floor of
    // 1 keeps small symbols visible: a side of 8 would otherwise give 0.8 or 0.68.
    QPen pen(color, std::max(1.0, side * (bolder ? 0.1 : 0.085)), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A name without a drawing still leaves a mark, a plain ring, rather than an empty place.
    if (!paintSystemSymbolShape(painter, name, square, color, pen)) {
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(square.center(), side * 0.36, side * 0.36);
    }
    painter.restore();
}

} // namespace ulvo
