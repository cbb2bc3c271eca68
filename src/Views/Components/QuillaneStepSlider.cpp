/*
 * Maps real values onto the integer positions of a QSlider, with position 0 at the range's lower
 * end. User changes leave as values through onValueWrite, while showing_ silences changes made by
 * code. setValueRange must come before showValue, which uses its range and step.
 */
#include "Views/Components/QuillaneStepSlider.h"

#include <QSignalBlocker>
#include <QStyleOptionSlider>
#include <QStylePainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace ulvo {

QuillaneStepSlider::QuillaneStepSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    // Strong focus excludes the wheel; otherwise scrolling over the slider would focus it and pass
    // the check in wheelEvent.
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
    // Keys and the wheel also arrive here, without the pressed and released signals around them.
    connect(this, &QSlider::valueChanged, this, [this](int position) {
        if (!showing_ && onValueWrite) {
            onValueWrite(valueForPosition(position));
        }
    });
}

void QuillaneStepSlider::setValueRange(const QuillaneValueRange& range, double step) {
    range_ = range;
    step_ = step > 0 ? step : 0.01;
    const double extent = std::max(0.0, range.upper - range.lower);
    // The small subtraction keeps rounding noise from adding a position: 100.00000000000001 still
    // gives 100.
    const double positions = std::ceil(extent / step_ - 1e-9);
    // setRange may clamp the old position and emit valueChanged, which would otherwise count as a
    // user's write.
    showing_ = true;
    setRange(0, static_cast<int>(std::clamp(positions, 0.0, 100000.0)));
    setSingleStep(1);
    setPageStep(std::max(1, maximum() / 10));
    showing_ = false;
}

void QuillaneStepSlider::showValue(double value) {
    if (!std::isfinite(value)) {
        return;
    }
    const double clamped = range_.clamp(value);
    // With a range from 0.5 to 2.0 and step 0.01, the value 1.0 lands on position 50.
    const int position = static_cast<int>(std::lround((clamped - range_.lower) / step_));
    showing_ = true;
    setValue(std::clamp(position, minimum(), maximum()));
    showing_ = false;
}

void QuillaneStepSlider::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        // Ignored events travel on to the parents: the scroll area under the pointer scrolls.
        event->ignore();
        return;
    }
    QSlider::wheelEvent(event);
}

void QuillaneStepSlider::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    if (!isEnabled()) painter.setOpacity(0.38);
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    if (tickPosition() != QSlider::NoTicks) option.subControls |= QStyle::SC_SliderTickmarks;
    painter.drawComplexControl(QStyle::CC_Slider, option);
}

double QuillaneStepSlider::valueForPosition(int position) const {
    // The last step may be shorter: from 0 to 1 by 0.3, position 3 gives 0.9 and position 4 gives
    // 1, not 1.2.
    if (position >= maximum()) {
        return range_.upper;
    }
    // Six decimals, as a step would give: no float noise reaches the commit.
    return range_.clamp(std::round((range_.lower + position * step_) * 1'000'000) / 1'000'000);
}

} // namespace ulvo
