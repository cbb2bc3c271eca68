#pragma once

#include <QAbstractButton>
#include <string>

#include "Models/Components/AdjustmentNudge.h"

namespace ulvo {

class ViewContext;

// The small square minus or plus button beside a slider: moves the slider's value by one step
// (what a press does belongs to the row; the button only emits `clicked`). The whole square is the
// hit area; its spoken label and tooltip name the step ("밝기 1% 높이기"). Disabled, it draws its
// glyph dimmed and ignores presses.
class AdjustmentNudgeButton final : public QAbstractButton {
    Q_OBJECT
public:
    AdjustmentNudgeButton(ViewContext& context, AdjustmentNudgeDirection direction, QWidget* parent = nullptr);

    // The row's Korean title and the step on the value's own scale (only used for the label).
    void setDescription(const std::string& koreanTitle, double step);
    // Re-reads the text size and language.
    void render();

    AdjustmentNudgeDirection direction() const { return direction_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ViewContext& context_;
    AdjustmentNudgeDirection direction_;
    std::string title_;
    double step_ = 0.01;
};

} // namespace ulvo
