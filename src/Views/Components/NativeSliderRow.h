#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Models/ColorOutput/HardwareBrightnessWriteFailure.h"
#include "Models/Components/HardwareSliderCommitModel.h"
#include "Models/Components/NumericAdjustmentStyle.h"
#include "Models/Components/SliderRowSource.h"
#include "Models/Components/SoftwareSliderCommitModel.h"
#include "Models/Components/ValueRange.h"
#include "Models/Theme/ThemeTokens.h"

class QLabel;

namespace ulvo {

class ChannelTintSlider;
class AdjustmentNudgeButton;
struct NumericAdjustmentInputConfiguration;
class NumericAdjustmentInputField;
class StepSlider;
class ViewContext;

// What the creator of a detail-form slider row over a software value gives it on every render.
struct NativeSliderRowInputs {
    // Korean source texts.
    std::string title;
    std::optional<std::string> subtitle;
    // Text of the committed value.
    std::string valueText;
    // The committed value; writing it is the commit.
    SliderValueBinding value;
    ValueRange range;
    // Step of the nudge buttons, the arrow keys and the slider.
    double nudgeStep = 0.01;
    // Text of a draft or pending value; two decimals when none is given.
    std::function<std::string(double)> valueFormatter;
    NumericAdjustmentStyle numericInputStyle = NumericAdjustmentStyle::decimal;
    bool isDirectHardwareWrite = false;
    bool allowsOutOfRangeClamping = false;
    // When given, the slider is drawn in this channel colour.
    std::optional<RGB> tint;
    // The latest failed brightness write of the display (brightness rows).
    std::optional<HardwareBrightnessWriteFailure> hardwareWriteFailure;
};

// What the creator of a detail-form monitor row gives it on every render.
struct NativeDDCSliderRowInputs {
    // Korean source texts.
    std::string title;
    std::optional<std::string> subtitle;
    // Text of the monitor's current value.
    std::string valueText;
    // The monitor's value, range, maximum, latest write status and commit action.
    HardwareSliderInputs control;
};

// The labelled slider row of the main window's forms: the title (and subtitle) on the leading
// side; a decrement button, the slider, an increment button and a numeric field on the trailing
// side. One commit per drag, one per burst of key presses, one per step or typed value.
// - Over a software value the commit goes through its binding (see
//   SoftwareSliderCommitModel), and the slider may be drawn in a channel colour.
// - Over a monitor control (the hardware-write tag beside the title, nudges of 1 %, a percent
//   field) the commit is the store's DDC write (see HardwareSliderCommitModel): a refused or
//   failed write, or a value that is not finite, returns the row to the monitor's value.
// A row keeps the kind it was made with.
class NativeSliderRow final : public QWidget {
    Q_OBJECT
public:
    NativeSliderRow(ViewContext& context, NativeSliderRowInputs inputs, QWidget* parent = nullptr);
    NativeSliderRow(ViewContext& context, NativeDDCSliderRowInputs inputs, QWidget* parent = nullptr);
    ~NativeSliderRow() override;

    // The creator re-rendered: new inputs, and the reactions to a changed value or failure.
    void setInputs(NativeSliderRowInputs inputs);
    void setInputs(NativeDDCSliderRowInputs inputs);
    // Re-reads the language, text size and theme.
    void render();

    // The commit model of a software row, or of a monitor row (nullptr for the other kind).
    const SoftwareSliderCommitModel* softwareModel() const { return source_->softwareModel(); }
    const HardwareSliderCommitModel* monitorModel() const { return source_->monitorModel(); }
    QString displayedValueText() const;
    // The slider shown: the channel-coloured one of a tinted row, else the plain one.
    QWidget& sliderControl() const;
    StepSlider& slider() const { return *slider_; }
    AdjustmentNudgeButton& decrementButton() const { return *decrement_; }
    AdjustmentNudgeButton& incrementButton() const { return *increment_; }
    NumericAdjustmentInputField& numericInputField() const { return *field_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // What is drawn around the slider; the same fields for both kinds of row.
    struct Presentation {
        std::string title;
        std::optional<std::string> subtitle;
        std::string valueText;
        std::function<std::string(double)> valueFormatter;
        NumericAdjustmentStyle numericInputStyle = NumericAdjustmentStyle::decimal;
        bool isDirectHardwareWrite = false;
        bool allowsOutOfRangeClamping = false;
        std::optional<RGB> tint;
    };

    NativeSliderRow(ViewContext& context, Presentation presentation, std::unique_ptr<SliderRowSource> source,
                    QWidget* parent);
    static Presentation presentationOf(const NativeSliderRowInputs& inputs);
    static Presentation presentationOf(const NativeDDCSliderRowInputs& inputs);
    NumericAdjustmentInputConfiguration fieldConfiguration(double draft, std::function<void(double)> onCommit) const;
    void refreshControls();
    void commitTypedValue(double typed);
    std::string formatted(double value) const;

    ViewContext& context_;
    Presentation presentation_;
    std::unique_ptr<SliderRowSource> source_;
    QLabel* title_ = nullptr;
    QWidget* hardwareWriteTag_ = nullptr;
    QLabel* subtitle_ = nullptr;
    AdjustmentNudgeButton* decrement_ = nullptr;
    AdjustmentNudgeButton* increment_ = nullptr;
    StepSlider* slider_ = nullptr;
    ChannelTintSlider* tintSlider_ = nullptr;
    NumericAdjustmentInputField* field_ = nullptr;
};

} // namespace ulvo
