/*
 * Paints a tinted tile with a glyph over it, its insets and corner radius taken as shares of one
 * size. The constructor settles the size and fixes the widget's dimensions from it, and painting
 * relies on both. A later tint changes only the colour and asks for a repaint.
 */
#include "Views/Components/GlyphIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "Views/Components/GlyphPainting.h"
#include "Views/Components/ShapePainting.h"

namespace ulvo {

namespace {

QColor glyphTint(QColor tint, double opacity) {
    // Scales the tint's own alpha instead of replacing it: a tint at 0.5 with opacity 0.14 ends at
    // 0.07.
    tint.setAlphaF(static_cast<float>(tint.alphaF() * opacity));
    return tint;
}

} // namespace

GlyphIcon::GlyphIcon(Glyph glyph, double size, double lineWidth, QColor tint, QWidget* parent)
    : QWidget(parent), glyph_(glyph), size_(std::isfinite(size) && size > 0 ? size : 0),
      lineWidth_(std::isfinite(lineWidth) && lineWidth > 0 ? lineWidth : 1), tint_(tint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
    setAccessibleName(QString());
}

void GlyphIcon::setTint(QColor tint) {
    tint_ = tint;
    update();
}

QSize GlyphIcon::sizeHint() const {
    // Rounds up so a fractional size still fits: 20.5 gives a side of 21.
    const int side = static_cast<int>(std::ceil(size_));
    return {side, side};
}

void GlyphIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Centres the square in what rounding up left over: 20.5 in 21 starts at 0.25.
    const QRectF icon((width() - size_) / 2, (height() - size_) / 2, size_, size_);
    paintRoundedShape(painter, icon, 0.3 * size_, glyphTint(tint_, 0.14), glyphTint(tint_, 0.22));
    painter.setPen(QPen(tint_, lineWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    const double drawingInset = 0.16 * size_;
    painter.drawPath(glyphDrawingPath(glyph_, icon.adjusted(drawingInset, drawingInset, -drawingInset, -drawingInset)));
    const double dotInset = 0.1 * size_;
    painter.setPen(Qt::NoPen);
    painter.setBrush(glyphTint(tint_, 0.42));
    painter.drawPath(glyphDotsPath(glyph_, icon.adjusted(dotInset, dotInset, -dotInset, -dotInset)));
}

} // namespace ulvo
