/*
 * Paints a rounded outline whose opacity is driven by a single animation. Showing or hiding aims
 * that animation at the shown opacity or at zero; its values pass through setOpacity, which asks
 * for a repaint, and painting multiplies them into the colour's own alpha. The widget starts
 * hidden and hides again once a fade-out finishes.
 */
#include "Views/Components/SectionOutline.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace ulvo {

SectionOutline::SectionOutline(QWidget* parent, double shownOpacity, int fadeMilliseconds)
    : QWidget(parent), shownOpacity_(shownOpacity), fade_(new QVariantAnimation(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    fade_->setDuration(fadeMilliseconds);
    // The usual ease-out: quick at first, settling gently.
    QEasingCurve easeOut(QEasingCurve::BezierSpline);
    easeOut.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    fade_->setEasingCurve(easeOut);
    QObject::connect(fade_, &QVariantAnimation::valueChanged, this,
                     [this](const QVariant& value) { setOpacity(value.toDouble()); });
    QObject::connect(fade_, &QVariantAnimation::finished, this, [this] {
        // shown_ decides whether to hide here, so a finished fade-in stays visible.
        setOpacity(fade_->endValue().toDouble());
        if (!shown_) hide();
    });
    hide();
}

void SectionOutline::setColor(const QColor& color) {
    if (color_ == color) return;
    color_ = color;
    update();
}

void SectionOutline::setShown(bool shown) {
    if (shown_ == shown) return;
    shown_ = shown;
    fade_->stop();
    if (shown) {
        show();
    } else if (isHidden()) {
        return;
    }
    // Starting from the current opacity lets a reversed fade turn without a jump: interrupted at
    // 0.3 on its way in, it runs from 0.3 to 0, over the full duration.
    fade_->setStartValue(opacity_);
    fade_->setEndValue(shown ? shownOpacity_ : 0.0);
    fade_->start();
}

void SectionOutline::vanish() {
    // Cleared so that the next setShown(true) is not dropped as unchanged.
    shown_ = false;
    fade_->stop();
    setOpacity(0);
    hide();
}

void SectionOutline::setOpacity(double opacity) {
    if (opacity_ == opacity) return;
    opacity_ = opacity;
    update();
}

void SectionOutline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Stroked inside its edge: a 2-point line centred 1 point in.
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    QColor drawn = color_;
    drawn.setAlphaF(color_.alphaF() * opacity_);
    painter.setPen(QPen(drawn, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

} // namespace ulvo
