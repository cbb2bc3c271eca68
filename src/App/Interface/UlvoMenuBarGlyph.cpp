/*
 * Draws the glyph in plain black at a given pixel ratio and gathers three such images into one
 * icon. The icon is built once, on first use, and marked as a mask, so the shape's opacity matters
 * and its black does not.
 */
#include "App/Interface/UlvoMenuBarGlyph.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <cmath>

namespace ulvo {

namespace {

constexpr double ulvoGlyphSidePoints = 18.0;

} // namespace

QImage ulvoMenuBarGlyphImage(double devicePixelRatio) {
    const double ratio = devicePixelRatio > 0 && std::isfinite(devicePixelRatio) ? devicePixelRatio : 1.0;
    const int side = static_cast<int>(std::lround(ulvoGlyphSidePoints * ratio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The geometry is given with the origin at the lower left and y growing upwards; flip it
    // into the painter's space.
    painter.translate(0, ulvoGlyphSidePoints);
    painter.scale(1, -1);

    QPen outline(Qt::black);
    outline.setWidthF(1.55);
    outline.setJoinStyle(Qt::RoundJoin);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(2.75, 3.75, 12.5, 10.5), 2.6, 2.6);

    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // The box puts the dot's centre at (9, 6.25) with a radius of 1.15; after the flip it lies
    // 11.75 points below the top.
    painter.drawEllipse(QRectF(7.85, 5.1, 2.3, 2.3));
    painter.end();
    return image;
}

const QIcon& ulvoMenuBarTemplateIcon() {
    static const QIcon icon = [] {
        QIcon made;
        for (const double ratio : {1.0, 2.0, 3.0}) {
            // Each pixmap keeps its own ratio, so 18, 36 and 54 pixels all stand for 18 points.
            made.addPixmap(QPixmap::fromImage(ulvoMenuBarGlyphImage(ratio)));
        }
        made.setIsMask(true);
        return made;
    }();
    return icon;
}

} // namespace ulvo
