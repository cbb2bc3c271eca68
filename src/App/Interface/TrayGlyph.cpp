/*
 * Paints one glyph shape into images and serves them through an icon engine that also reports a
 * theme name. Each image takes two passes, a widened dark one and then the light one on top. The
 * engine draws its three images on the first request and keeps them; later requests pick one and
 * scale it to the size asked for. The shared icon is a function-local static, so the engine behind
 * it is made on first use.
 */
#include "App/Interface/TrayGlyph.h"

#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <cmath>

namespace ulvo {

namespace {

constexpr double ulvoGlyphSidePoints = 18.0;
constexpr double ulvoGlyphStrokeWidth = 1.55;
// How far the dark edge reaches beyond the light stroke on each side.
constexpr double ulvoGlyphEdgeWidth = 0.8;
constexpr QRgb ulvoGlyphCoreColor = qRgb(0xf4, 0xf4, 0xf6);
constexpr QRgb ulvoGlyphEdgeColor = qRgb(0x1c, 0x1c, 0x1e);

// `grow` widens the shape on every side. The pen takes it twice because a stroke is centred on its
// path: 0.8 gives a stroke of 1.55 + 1.6 = 3.15 and a dot radius of 1.95, which leaves 0.8 of dark
// around the light pass.
void drawUlvoGlyphShape(QPainter& painter, QColor color, double grow) {
    QPen outline(color);
    outline.setWidthF(ulvoGlyphStrokeWidth + 2 * grow);
    outline.setJoinStyle(Qt::RoundJoin);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(2.75, 3.75, 12.5, 10.5), 2.6, 2.6);

    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const double radius = 1.15 + grow;
    painter.drawEllipse(QPointF(9.0, 6.25), radius, radius);
}

// A pixmap icon that also answers to a theme name, which QIcon's own pixmap icons cannot do.
class TrayIconEngine final : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        // The rectangle is in logical units, so the device's ratio turns it into pixels: 22 wide
        // at ratio 2 asks for 44 and gets the 54 pixel image.
        const double ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        painter->drawImage(rect, imageFor(rect.width() * ratio));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        QImage image = imageFor(std::max(size.width(), size.height()));
        // The kept images report ratios up to 3; this copy goes back to 1 so that the pixmap is
        // measured in plain pixels. A 32 x 16 request yields a 16 x 16 pixmap.
        image.setDevicePixelRatio(1.0);
        return QPixmap::fromImage(image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const double ratio : drawnRatios) {
            const int side = static_cast<int>(std::lround(ulvoGlyphSidePoints * ratio));
            sizes.append(QSize(side, side));
        }
        return sizes;
    }

    QString iconName() override { return QString::fromLatin1(ulvoTrayIconThemeName); }
    QString key() const override { return QStringLiteral("ulvo-tray"); }
    QIconEngine* clone() const override { return new TrayIconEngine(*this); }

private:
    static constexpr double drawnRatios[] = {1.0, 2.0, 3.0};

    // The drawn image closest above the asked side in pixels, or the largest.
    QImage imageFor(double sidePixels) {
        if (images_.isEmpty()) {
            for (const double ratio : drawnRatios) {
                images_.append(trayGlyphImage(ratio));
            }
        }
        // The widths rise 18, 36, 54, so the first match is the smallest that needs no enlarging:
        // 20 gives 36, while 64 falls through to 54.
        for (const QImage& image : images_) {
            if (image.width() >= sidePixels) {
                return image;
            }
        }
        return images_.last();
    }

    QList<QImage> images_;
};

} // namespace

QImage trayGlyphImage(double devicePixelRatio) {
    // A zero, negative, infinite or NaN ratio counts as 1, so the image always has a usable size.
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
    drawUlvoGlyphShape(painter, QColor::fromRgb(ulvoGlyphEdgeColor), ulvoGlyphEdgeWidth);
    drawUlvoGlyphShape(painter, QColor::fromRgb(ulvoGlyphCoreColor), 0.0);
    painter.end();
    return image;
}

const QIcon& trayTemplateIcon() {
    static const QIcon icon(new TrayIconEngine);
    return icon;
}

} // namespace ulvo
