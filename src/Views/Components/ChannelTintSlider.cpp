/*
 * Paints the slider and turns mouse, key and assistive input into new values. A drag runs through
 * dragTo, which opens the edit before the first write; the release writes the last value and
 * closes it. The shared state is value_: input sets it, onValueWrite reports it and painting reads
 * it back through geometry(). Arrow keys leave value_ alone and only call onStep, so the thumb
 * moves when the owner answers with showValue.
 */
#include "Views/Components/ChannelTintSlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "Views/Components/ThemeStyling.h"
#include "Views/Components/ViewContext.h"

namespace ulvo {

ChannelTintSlider::ChannelTintSlider(ViewContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    setFixedHeight(22);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
}

void ChannelTintSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A slider that takes no input is drawn faded, so that it does not look as if it could act.
    if (!isEnabled()) painter.setOpacity(0.38);
    const bool dark = context_.isDark();
    // This is the class's own geometry(), which hides QWidget::geometry(): it is built from the
    // present width, so painting and pointer input share one mapping.
    const auto layout = geometry();
    const double centreY = height() / 2.0;
    const double half = thumbDiameter / 2;

    // Inset by half a thumb at both ends, so that the thumb's centre can reach the track's ends: a
    // width of 160 gives a track from 7 to 153. The max keeps the width from going negative in a
    // widget narrower than the thumb.
    const QRectF track(half, centreY - trackHeight / 2, std::max(0.0, width() - thumbDiameter), trackHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(context_.color(ThemeToken::textSecondary, dark ? 0.22 : 0.16));
    painter.drawRoundedRect(track, trackHeight / 2, trackHeight / 2);

    const double fill = layout.fillWidth(value_, range_);
    painter.setBrush(themeColor(tint_, dark ? 0.95 : 0.82));
    painter.drawRoundedRect(QRectF(half, centreY - trackHeight / 2, fill, trackHeight), trackHeight / 2,
                            trackHeight / 2);

    const double offset = layout.thumbOffset(value_, range_);
    // One unit smaller on each side, because the 2-wide ring pen reaches 1 beyond the ellipse: 12
    // plus the pen makes the full 14.
    const QRectF thumb(offset + 1, centreY - half + 1, thumbDiameter - 2, thumbDiameter - 2);
    painter.setBrush(QColor(0, 0, 0, static_cast<int>(255 * (dark ? 0.35 : 0.16))));
    painter.drawEllipse(thumb.translated(0, 1));
    painter.setBrush(context_.color(ThemeToken::surface));
    painter.setPen(QPen(themeColor(tint_), 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawEllipse(thumb);
    if (hasFocus()) {
        painter.setPen(QPen(context_.color(ThemeToken::accent, 0.6), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(thumb.adjusted(-2.5, -2.5, 2.5, 2.5));
    }
}

void ChannelTintSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    dragTo(event->position().x());
}

void ChannelTintSlider::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        dragTo(event->position().x());
    }
}

// Without a running drag the release is ignored, so editing-ended is not reported without an
// editing-began.
void ChannelTintSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isDragging_) {
        return;
    }
    value_ = geometry().value(event->position().x(), range_);
    if (onValueWrite) {
        onValueWrite(value_);
    }
    // Cleared before the callback, so that a listener to editing-ended already finds isDragging()
    // false.
    isDragging_ = false;
    if (onEditingChanged) {
        onEditingChanged(false);
    }
    update();
}

void ChannelTintSlider::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        if (onStep) {
            onStep(AdjustmentNudgeDirection::increment);
        }
        return;
    case Qt::Key_Down:
    case Qt::Key_Left:
        if (onStep) {
            onStep(AdjustmentNudgeDirection::decrement);
        }
        return;
    default: break;
    }
    // As on every slider: Page Up and Page Down move a tenth of the range, Home and End go to its
    // ends, each written at once.
    const double extent = range_.upper - range_.lower;
    // A range without extent counts as fraction 0, which avoids dividing by zero. In a range of 0
    // to 2, the value 0.5 is fraction 0.25, and Page Up makes it 0.35, so 0.7.
    const double fraction = extent > 0 ? (value_ - range_.lower) / extent : 0;
    switch (event->key()) {
    case Qt::Key_PageUp: setValueFromAssistiveTool(fraction + 0.1); return;
    case Qt::Key_PageDown: setValueFromAssistiveTool(fraction - 0.1); return;
    case Qt::Key_Home: setValueFromAssistiveTool(0); return;
    case Qt::Key_End: setValueFromAssistiveTool(1); return;
    default: QWidget::keyPressEvent(event);
    }
}

void ChannelTintSlider::setValueFromAssistiveTool(double fraction) {
    // Not during a drag: the pointer holds the value until it lets go.
    if (isDragging_ || !std::isfinite(fraction)) return;
    // The clamp holds steps past an end at that end: fraction 1.05 in a range of 0 to 2 gives 2.
    value_ = range_.lower + std::clamp(fraction, 0.0, 1.0) * (range_.upper - range_.lower);
    if (onValueWrite) {
        onValueWrite(value_);
    }
    update();
}

void ChannelTintSlider::dragTo(double x) {
    // Only the first call of a drag reports editing-began, and it does so before value_ changes.
    if (!isDragging_) {
        isDragging_ = true;
        if (onEditingChanged) {
            onEditingChanged(true);
        }
    }
    value_ = geometry().value(x, range_);
    if (onValueWrite) {
        onValueWrite(value_);
    }
    update();
}

} // namespace ulvo
