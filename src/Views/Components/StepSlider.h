#pragma once

#include <QSlider>
#include <functional>

#include "Models/Components/ValueRange.h"

namespace ulvo {

// A horizontal slider over a range of doubles that moves in steps (its positions are whole steps
// from the lower bound; the upper bound is always reachable). It reports every value it sets
// itself (a drag, a key, a click on the track) through `onValueWrite`, and the beginning and end
// of a drag through `onEditingChanged`, with the editing-began call before the drag's first value
// and the final value before editing-ended. Setting the shown value from outside reports nothing.
class StepSlider final : public QSlider {
    Q_OBJECT
public:
    explicit StepSlider(QWidget* parent = nullptr);

    void setValueRange(const ValueRange& range, double step);
    // Shows `value` (clamped, at the nearest step) without reporting it.
    void showValue(double value);
    double valueForPosition(int position) const;

    std::function<void(double)> onValueWrite;
    std::function<void(bool)> onEditingChanged;

protected:
    void wheelEvent(QWheelEvent* event) override;
    // A rounded track filled in the accent up to the value, and a round knob light in both
    // appearances with a rim, so it stands out on a dark panel as on a light one (the style's own
    // handle was a small square of low contrast in dark mode). The knob sits where the style's
    // handle is, so a press on it drags as before.
    // While it takes no input it is drawn faded.
    void paintEvent(QPaintEvent* event) override;

private:
    ValueRange range_;
    double step_ = 0.01;
    bool showing_ = false;
};

} // namespace ulvo
