/*
 * A label that draws a tinted capsule behind its own text. One tint gives both the fill and the
 * border, each at its own opacity, and the padding is set as contents margins so that QLabel
 * counts it in its size hint.
 */
#include "Views/Components/StatusPill.h"

#include <QPainter>
#include <cmath>

#include "Models/Components/ChromeStyle.h"
#include "Views/Components/ShapePainting.h"

namespace ulvo {

namespace {

QColor pillTint(QColor tint, double opacity) {
    // Multiplies rather than replaces the alpha, so a translucent tint stays translucent: 0.5 at
    // an opacity of 0.2 gives 0.1.
    tint.setAlphaF(static_cast<float>(tint.alphaF() * opacity));
    return tint;
}

} // namespace

StatusPill::StatusPill(const QString& text, QColor tint, QWidget* parent) : QLabel(text, parent), tint_(tint) {
    const int horizontal = static_cast<int>(std::lround(statusPillHorizontalPadding));
    const int vertical = static_cast<int>(std::lround(statusPillVerticalPadding));
    setContentsMargins(horizontal, vertical, horizontal, vertical);
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StatusPill::setTint(QColor tint) {
    tint_ = tint;
    update();
}

void StatusPill::paintEvent(QPaintEvent* event) {
    {
        // The inner scope ends this painter before QLabel opens its own, as a widget can have only
        // one active painter at a time. The capsule must come first or it would cover the text.
        QPainter painter(this);
        paintCapsule(painter, QRectF(rect()), pillTint(tint_, statusPillFillOpacity),
                     pillTint(tint_, statusPillBorderOpacity));
    }
    QLabel::paintEvent(event);
}

} // namespace ulvo
