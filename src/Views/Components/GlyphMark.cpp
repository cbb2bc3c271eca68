/*
 * Strokes a glyph's drawing alone, without tile or dots, centred in a widget of fixed size. The
 * colour is settled at each paint, not at construction.
 */
#include "Views/Components/GlyphMark.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "Views/Components/GlyphPainting.h"

namespace ulvo {

// A size that is NaN, infinite, zero or negative becomes 0, which makes the widget 0 by 0.
GlyphMark::GlyphMark(Glyph glyph, double size, std::optional<QColor> tint, QWidget* parent)
    : QWidget(parent), glyph_(glyph), size_(std::isfinite(size) && size > 0 ? size : 0), tint_(tint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
}

QSize GlyphMark::sizeHint() const {
    const int side = static_cast<int>(std::ceil(size_));
    return {side, side};
}

QColor GlyphMark::strokeColor() const {
    // With no tint given, the palette's current foreground colour is used.
    return tint_.value_or(palette().color(foregroundRole()));
}

void GlyphMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(strokeColor(), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(glyphDrawingPath(glyph_, QRectF((width() - size_) / 2, (height() - size_) / 2, size_, size_)));
}

} // namespace ulvo
