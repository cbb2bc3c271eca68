#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Models/ColorOutput/HardwareBrightnessWriteFailure.h"
#include "Models/Components/HardwareSliderCommitModel.h"
#include "Models/Components/SliderRowSource.h"
#include "Models/Components/SoftwareSliderCommitModel.h"
#include "Models/Components/ValueRange.h"

class QLabel;

namespace ulvo {

class StepSlider;
class ShrinkingReadout;
class ViewContext;

// What the panel's quick tuning card gives a software slider row on every render.
struct MenuSliderRowInputs {
    // Korean source text.
    std::string title;
    // Text of the committed value.
    std::string valueText;
    // The committed value; writing it is the commit.
    SliderValueBinding value;
    ValueRange range;
    double step = 0.01;
    // Text of a draft or pending value.
    std::function<std::string(double)> valueFormatter;
    // The symbol before the title ("sun.max", ...).
    std::string icon;
    bool showsHardwareWriteTag = false;
    std::optional<HardwareBrightnessWriteFailure> hardwareWriteFailure;
    // Shows a value without committing it (the live preview while dragging).
    std::function<void(double)> onPreview;
};

// What the panel's quick tuning card gives a monitor slider row on every render.
struct MenuDDCSliderRowInputs {
    // Korean source text.
    std::string title;
    // Text of the monitor's current value.
    std::string valueText;
    // The monitor's value, range, maximum, latest write status and commit action.
    HardwareSliderInputs control;
};

// A compact slider row of the panel: symbol and title, the optional hardware-write tag, the value
// readout, then the slider. While the user drags, the readout shows the draft and the value is
// committed once, when the drag ends.
// - Over a software value every dragged value also goes to the preview; a drag cut short by the
//   panel closing shows the committed value again through the preview and commits nothing.
// - Over a monitor control (sun symbol, hardware-write tag, steps of 0.01, the draft as a percent)
//   there is one DDC write per drag or burst of keys; a refused or failed write returns the row to
//   the monitor's value.
// A row keeps the kind it was made with.
class MenuSliderRow final : public QWidget {
    Q_OBJECT
public:
    MenuSliderRow(ViewContext& context, MenuSliderRowInputs inputs, QWidget* parent = nullptr);
    MenuSliderRow(ViewContext& context, MenuDDCSliderRowInputs inputs, QWidget* parent = nullptr);
    ~MenuSliderRow() override;

    void setInputs(MenuSliderRowInputs inputs);
    void setInputs(MenuDDCSliderRowInputs inputs);
    void render();

    // The commit model of a software row, or of a monitor row (nullptr for the other kind).
    const SoftwareSliderCommitModel* softwareModel() const { return source_->softwareModel(); }
    const HardwareSliderCommitModel* monitorModel() const { return source_->monitorModel(); }
    QString displayedValueText() const;
    StepSlider& slider() const { return *slider_; }
    ShrinkingReadout& readout() const { return *readout_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // What is drawn beside the slider; the same fields for both kinds of row.
    struct Presentation {
        std::string title;
        std::string valueText;
        std::string icon;
        bool showsHardwareWriteTag = false;
        std::function<std::string(double)> valueFormatter;
    };

    MenuSliderRow(ViewContext& context, Presentation presentation, std::unique_ptr<SliderRowSource> source,
                  QWidget* parent);
    static Presentation presentationOf(const MenuSliderRowInputs& inputs);
    static Presentation presentationOf(const MenuDDCSliderRowInputs& inputs);
    void refreshControls();

    ViewContext& context_;
    Presentation presentation_;
    std::unique_ptr<SliderRowSource> source_;
    QWidget* icon_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* hardwareWriteTag_ = nullptr;
    ShrinkingReadout* readout_ = nullptr;
    StepSlider* slider_ = nullptr;
};

} // namespace ulvo
