/*
 * Maps a range of doubles onto the whole positions of a QSlider and paints a track and knob of its
 * own. setValueRange fixes the step grid, showValue turns a double into a position, and
 * valueForPosition turns a position back into the double that onValueWrite receives. Both setters
 * raise showing_ while they change the slider, which keeps valueChanged from reporting the change.
 * Set the range before showing a value, because showValue clamps to the bounds held at that
 * moment.
 */
#include "Views/Components/StepSlider.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace ulvo {

StepSlider::StepSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    // StrongFocus takes focus by Tab or click but not by the wheel, which the focus check in
    // wheelEvent relies on.
    setFocusPolicy(Qt::StrongFocus);
    setTracking(true);
    connect(this, &QSlider::sliderPressed, this, [this] {
        if (onEditingChanged) {
            onEditingChanged(true);
        }
    });
    connect(this, &QSlider::sliderReleased, this, [this] {
        if (onEditingChanged) {
            onEditingChanged(false);
        }
    });
    connect(this, &QSlider::valueChanged, this, [this](int position) {
        if (!showing_ && onValueWrite) {
            onValueWrite(valueForPosition(position));
        }
    });
}

void StepSlider::setValueRange(const ValueRange& range, double step) {
    range_ = range;
    step_ = step > 0 ? step : 0.01;
    const double extent = std::max(0.0, range.upper - range.lower);
    // The small subtraction keeps rounding noise from adding a position: 10.0000000001 still gives
    // 10. A partial last step counts as a whole one, so 0 to 1 in steps of 0.3 has ceil(3.33) = 4
    // positions.
    const double positions = std::ceil(extent / step_ - 1e-9);
    showing_ = true;
    setRange(0, static_cast<int>(std::clamp(positions, 0.0, 100000.0)));
    setSingleStep(1);
    setPageStep(std::max(1, maximum() / 10));
    showing_ = false;
}

void StepSlider::showValue(double value) {
    // NaN and infinity have no position to round to, so the knob stays where it was.
    if (!std::isfinite(value)) {
        return;
    }
    const double clamped = range_.clamp(value);
    const int position = static_cast<int>(std::lround((clamped - range_.lower) / step_));
    showing_ = true;
    setValue(std::clamp(position, minimum(), maximum()));
    showing_ = false;
}

void StepSlider::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        // Ignored events travel on to the parents: the scroll area under the pointer scrolls.
        event->ignore();
        return;
    }
    QSlider::wheelEvent(event);
}

void StepSlider::paintEvent(QPaintEvent*) {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const double diameter = std::max(8.0, std::min(16.0, height() - 2.0));
    const double centreY = height() / 2.0;
    // The inner max keeps the upper limit from falling below the lower one, as std::clamp
    // requires, when the widget is narrower than the knob.
    const double centreX = std::clamp(static_cast<double>(handle.center().x()) + 0.5, diameter / 2,
                                      std::max(diameter / 2, width() - diameter / 2));
    constexpr double trackHeight = 4;
    const QRectF track(diameter / 2, centreY - trackHeight / 2, std::max(0.0, width() - diameter), trackHeight);
    const QPalette& colors = palette();
    const bool enabled = isEnabled();
    QPainter painter(this);
    // Faded as a whole while it takes no input, so that it never looks as if it could act.
    if (!enabled) painter.setOpacity(0.38);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    QColor groove = colors.color(QPalette::WindowText);
    groove.setAlphaF(0.22f);
    painter.setBrush(groove);
    painter.drawRoundedRect(track, trackHeight / 2, trackHeight / 2);
    // Taken from the Active group, so the fill keeps its colour when the window is inactive.
    QColor fill = colors.color(QPalette::Active, QPalette::Highlight);
    if (!enabled) fill.setAlphaF(0.4f);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(track.left(), track.top(), std::max(0.0, centreX - track.left()), trackHeight),
                            trackHeight / 2, trackHeight / 2);
    const QRectF knob(centreX - diameter / 2, centreY - diameter / 2, diameter, diameter);
    painter.setBrush(QColor(0, 0, 0, 50));
    painter.drawEllipse(knob.translated(0, 1));
    QColor rim = colors.color(QPalette::WindowText);
    rim.setAlphaF(0.35f);
    painter.setPen(QPen(rim, 1));
    painter.setBrush(enabled ? QColor(250, 250, 250) : QColor(200, 200, 200));
    painter.drawEllipse(knob.adjusted(0.5, 0.5, -0.5, -0.5));
}

double StepSlider::valueForPosition(int position) const {
    // The last position may stand for a partial step: with 0 to 1 by 0.3, position 4 gives 1, not
    // 1.2.
    if (position >= maximum()) {
        return range_.upper;
    }
    // Six decimals, as a step would give: no float noise reaches the commit.
    return range_.clamp(std::round((range_.lower + position * step_) * 1'000'000) / 1'000'000);
}

} // namespace ulvo
