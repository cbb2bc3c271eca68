#pragma once

#include <QWidget>
#include <functional>

#include "Models/Components/ChannelTintSliderGeometry.h"
#include "Models/Components/AdjustmentNudge.h"
#include "Models/Components/ValueRange.h"
#include "Models/Theme/ThemeTokens.h"
#include "Views/Components/SliderAccessibility.h"

namespace ulvo {

class ViewContext;

// A continuous slider drawn in one channel's colour (the per-channel gain sliders): a faint track,
// a tinted fill up to the thumb's centre and a round thumb ringed in the tint. A drag reports
// editing-began before its first value and its final value before editing-ended, so the row
// commits once, with the value the pointer let go at. Arrow keys ask the row for one step; a value
// set by a screen reader is reported once, as a click on the track would be.
class ChannelTintSlider final : public QWidget, public AssistiveValueTarget {
    Q_OBJECT
public:
    ChannelTintSlider(ViewContext& context, QWidget* parent = nullptr);

    void setRange(const ValueRange& range) {
        range_ = range;
        update();
    }
    void setTint(const RGB& tint) {
        tint_ = tint;
        update();
    }
    // Shows `value` without reporting it.
    void showValue(double value) {
        value_ = value;
        update();
    }
    double shownValue() const { return value_; }
    bool isDragging() const { return isDragging_; }
    ChannelTintSliderGeometry geometry() const { return {static_cast<double>(width()), thumbDiameter}; }

    std::function<void(double)> onValueWrite;
    std::function<void(bool)> onEditingChanged;
    // Up and right step up, down and left step down; other keys are not the slider's.
    std::function<void(AdjustmentNudgeDirection)> onStep;

    static constexpr double thumbDiameter = 14;
    static constexpr double trackHeight = 5;

    void setValueFromAssistiveTool(double fraction) override;

    QSize sizeHint() const override { return {160, 22}; }
    QSize minimumSizeHint() const override { return {static_cast<int>(thumbDiameter), 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void dragTo(double x);

    ViewContext& context_;
    ValueRange range_;
    RGB tint_;
    double value_ = 0;
    bool isDragging_ = false;
};

} // namespace ulvo
