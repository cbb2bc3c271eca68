#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Models/Components/QuillaneHardwareSliderCommitModel.h"

class QLabel;

namespace ulvo {

class QuillaneAdjustmentNudgeButton;
class QuillaneNumericAdjustmentInputField;
class QuillaneStepSlider;
class QuillaneViewContext;

// What the creator of a detail-form monitor row gives it on every render.
struct NativeDDCSliderRowInputs {
    // Korean source texts.
    std::string title;
    std::optional<std::string> subtitle;
    // Text of the monitor's current value.
    std::string valueText;
    // The monitor's value, range, maximum, latest write status and commit action.
    QuillaneHardwareSliderInputs control;
};

// The labelled slider row of the main window's forms for a monitor control written over DDC/CI:
// the title with the hardware-write tag, then nudges of 1 %, the slider (step 0.01) and a percent
// field. Commits through the store's DDC write (see QuillaneHardwareSliderCommitModel): a refused
// or failed write, or a value that is not finite, returns the row to the monitor's value.
class NativeDDCSliderRow final : public QWidget {
    Q_OBJECT
public:
    NativeDDCSliderRow(QuillaneViewContext& context, NativeDDCSliderRowInputs inputs, QWidget* parent = nullptr);
    ~NativeDDCSliderRow() override;

    void setInputs(NativeDDCSliderRowInputs inputs);
    void render();

    const QuillaneHardwareSliderCommitModel& model() const { return *model_; }
    QString displayedValueText() const;
    QuillaneStepSlider& slider() const { return *slider_; }
    QuillaneAdjustmentNudgeButton& decrementButton() const { return *decrement_; }
    QuillaneAdjustmentNudgeButton& incrementButton() const { return *increment_; }
    QuillaneNumericAdjustmentInputField& numericInputField() const { return *field_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refreshControls();
    void commitTypedValue(double typed);

    QuillaneViewContext& context_;
    NativeDDCSliderRowInputs inputs_;
    std::unique_ptr<QuillaneHardwareSliderCommitModel> model_;
    QLabel* title_ = nullptr;
    QWidget* hardwareWriteTag_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QuillaneAdjustmentNudgeButton* decrement_ = nullptr;
    QuillaneAdjustmentNudgeButton* increment_ = nullptr;
    QuillaneStepSlider* slider_ = nullptr;
    QuillaneNumericAdjustmentInputField* field_ = nullptr;
};

} // namespace ulvo
