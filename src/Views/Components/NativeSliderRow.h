#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Models/ColorOutput/QuillaneHardwareBrightnessWriteFailure.h"
#include "Models/Components/QuillaneNumericAdjustmentStyle.h"
#include "Models/Components/QuillaneSoftwareSliderCommitModel.h"
#include "Models/Components/QuillaneValueRange.h"
#include "Models/Theme/QuillaneThemeTokens.h"

class QLabel;

namespace ulvo {

class ChannelTintSlider;
class QuillaneAdjustmentNudgeButton;
class QuillaneNumericAdjustmentInputField;
class QuillaneStepSlider;
class QuillaneViewContext;

// What the creator of a detail-form slider row gives it on every render.
struct NativeSliderRowInputs {
    // Korean source texts.
    std::string title;
    std::optional<std::string> subtitle;
    // Text of the committed value.
    std::string valueText;
    // The committed value; writing it is the commit.
    QuillaneSliderValueBinding value;
    QuillaneValueRange range;
    // Step of the nudge buttons, the arrow keys and the slider.
    double nudgeStep = 0.01;
    // Text of a draft or pending value; two decimals when none is given.
    std::function<std::string(double)> valueFormatter;
    QuillaneNumericAdjustmentStyle numericInputStyle = QuillaneNumericAdjustmentStyle::decimal;
    bool isDirectHardwareWrite = false;
    bool allowsOutOfRangeClamping = false;
    // When given, the slider is drawn in this channel colour.
    std::optional<QuillaneRGB> tint;
    // The latest failed brightness write of the display (brightness rows).
    std::optional<QuillaneHardwareBrightnessWriteFailure> hardwareWriteFailure;
};

// The labelled slider row of the main window's forms for a value committed through a binding: the
// title (and subtitle) on the leading side; a decrement button, the slider, an increment button and
// a numeric field on the trailing side. One commit per drag, one per burst of key presses, one per
// step or typed value (see QuillaneSoftwareSliderCommitModel).
class NativeSliderRow final : public QWidget {
    Q_OBJECT
public:
    NativeSliderRow(QuillaneViewContext& context, NativeSliderRowInputs inputs, QWidget* parent = nullptr);
    ~NativeSliderRow() override;

    // The creator re-rendered: new inputs, and the reactions to a changed value or failure.
    void setInputs(NativeSliderRowInputs inputs);
    // Re-reads the language, text size and theme.
    void render();

    const QuillaneSoftwareSliderCommitModel& model() const { return *model_; }
    QString displayedValueText() const;
    QWidget& sliderControl() const;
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
    std::string formatted(double value) const;

    QuillaneViewContext& context_;
    NativeSliderRowInputs inputs_;
    std::unique_ptr<QuillaneSoftwareSliderCommitModel> model_;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QuillaneAdjustmentNudgeButton* decrement_ = nullptr;
    QuillaneAdjustmentNudgeButton* increment_ = nullptr;
    QuillaneStepSlider* slider_ = nullptr;
    ChannelTintSlider* tintSlider_ = nullptr;
    QuillaneNumericAdjustmentInputField* field_ = nullptr;
};

} // namespace ulvo
