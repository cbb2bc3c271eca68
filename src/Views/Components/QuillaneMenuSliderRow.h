#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Models/ColorOutput/QuillaneHardwareBrightnessWriteFailure.h"
#include "Models/Components/QuillaneSoftwareSliderCommitModel.h"
#include "Models/Components/QuillaneValueRange.h"

class QLabel;

namespace ulvo {

class QuillaneStepSlider;
class QuillaneShrinkingReadout;
class QuillaneViewContext;

// What the panel's quick tuning card gives a software slider row on every render.
struct QuillaneMenuSliderRowInputs {
    // Korean source text.
    std::string title;
    // Text of the committed value.
    std::string valueText;
    // The committed value; writing it is the commit.
    QuillaneSliderValueBinding value;
    QuillaneValueRange range;
    double step = 0.01;
    // Text of a draft or pending value.
    std::function<std::string(double)> valueFormatter;
    // The symbol before the title ("sun.max", ...).
    std::string icon;
    bool showsHardwareWriteTag = false;
    std::optional<QuillaneHardwareBrightnessWriteFailure> hardwareWriteFailure;
    // Shows a value without committing it (the live preview while dragging).
    std::function<void(double)> onPreview;
};

// A compact slider row of the panel: symbol and title, the optional hardware-write tag, the value
// readout, then the slider. While the user drags, every value goes to the preview and the readout
// shows the draft; the value is committed once, when the drag ends. A drag cut short by the panel
// closing shows the committed value again through the preview and commits nothing.
class QuillaneMenuSliderRow final : public QWidget {
    Q_OBJECT
public:
    QuillaneMenuSliderRow(QuillaneViewContext& context, QuillaneMenuSliderRowInputs inputs, QWidget* parent = nullptr);
    ~QuillaneMenuSliderRow() override;

    void setInputs(QuillaneMenuSliderRowInputs inputs);
    void render();

    const QuillaneSoftwareSliderCommitModel& model() const { return *model_; }
    QString displayedValueText() const;
    QuillaneStepSlider& slider() const { return *slider_; }
    QuillaneShrinkingReadout& readout() const { return *readout_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refreshControls();

    QuillaneViewContext& context_;
    QuillaneMenuSliderRowInputs inputs_;
    std::unique_ptr<QuillaneSoftwareSliderCommitModel> model_;
    QWidget* icon_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* hardwareWriteTag_ = nullptr;
    QuillaneShrinkingReadout* readout_ = nullptr;
    QuillaneStepSlider* slider_ = nullptr;
};

} // namespace ulvo
