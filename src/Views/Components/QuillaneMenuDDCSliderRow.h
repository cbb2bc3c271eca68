#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "Models/Components/QuillaneHardwareSliderCommitModel.h"

class QLabel;

namespace ulvo {

class QuillaneStepSlider;
class QuillaneShrinkingReadout;
class QuillaneViewContext;

// What the panel's quick tuning card gives a monitor slider row on every render.
struct QuillaneMenuDDCSliderRowInputs {
    // Korean source text.
    std::string title;
    // Text of the monitor's current value.
    std::string valueText;
    // The monitor's value, range, maximum, latest write status and commit action.
    QuillaneHardwareSliderInputs control;
};

// A compact panel row for a monitor control written over DDC/CI: the sun symbol and title, the
// hardware-write tag, the readout (the draft as a percent while dragging), then the slider in steps
// of 0.01. One DDC write per drag or burst of keys; a refused or failed write returns the row to
// the monitor's value.
class QuillaneMenuDDCSliderRow final : public QWidget {
    Q_OBJECT
public:
    QuillaneMenuDDCSliderRow(QuillaneViewContext& context, QuillaneMenuDDCSliderRowInputs inputs,
                             QWidget* parent = nullptr);
    ~QuillaneMenuDDCSliderRow() override;

    void setInputs(QuillaneMenuDDCSliderRowInputs inputs);
    void render();

    const QuillaneHardwareSliderCommitModel& model() const { return *model_; }
    QString displayedValueText() const;
    QuillaneStepSlider& slider() const { return *slider_; }
    QuillaneShrinkingReadout& readout() const { return *readout_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refreshControls();

    QuillaneViewContext& context_;
    QuillaneMenuDDCSliderRowInputs inputs_;
    std::unique_ptr<QuillaneHardwareSliderCommitModel> model_;
    QWidget* icon_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* hardwareWriteTag_ = nullptr;
    QuillaneShrinkingReadout* readout_ = nullptr;
    QuillaneStepSlider* slider_ = nullptr;
};

} // namespace ulvo
