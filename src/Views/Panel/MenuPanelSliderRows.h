#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Models/ColorOutput/QuillaneHardwareBrightnessWriteFailure.h"
#include "Models/Components/QuillaneHardwareSliderCommitModel.h"
#include "Models/Components/QuillaneSoftwareSliderCommitModel.h"
#include "Models/Components/QuillaneValueRange.h"

class QLabel;
class QSlider;

namespace ulvo {

class MenuPanelSymbol;
class QuillaneViewContext;

// What the quick tuning card gives a software slider row (and the native monitor row) at every
// render: the Korean title, the committed value's text, the two-way binding whose setter is the
// commit, the range and step, how a draft reads, the symbol, and the live preview.
struct MenuPanelSliderRowInputs {
    std::string title;
    std::string valueText;
    QuillaneSliderValueBinding value;
    QuillaneValueRange range;
    double step = 0.01;
    std::function<std::string(double)> valueFormatter;
    std::string icon;
    bool showsHardwareWriteTag = false;
    std::optional<QuillaneHardwareBrightnessWriteFailure> hardwareWriteFailure;
    std::function<void(double)> onPreview;
};

// A compact slider row of the panel: symbol, title, the optional hardware-write tag and the
// readout over a slider. The commit model decides: every dragged value goes to the preview and
// the value is committed once when the drag ends; a key's value one turn later. A drag cut short
// by the panel closing commits nothing. Main thread only; the context must outlive it.
class MenuPanelSliderRow final : public QWidget {
    Q_OBJECT
public:
    MenuPanelSliderRow(QuillaneViewContext& context, MenuPanelSliderRowInputs inputs, QWidget* parent = nullptr);
    ~MenuPanelSliderRow() override;

    void setInputs(MenuPanelSliderRowInputs inputs);
    QString displayedValueText() const;
    QSlider& slider() const { return *slider_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void render();
    void showDraft();

    QuillaneViewContext& context_;
    MenuPanelSliderRowInputs inputs_;
    std::unique_ptr<QuillaneSoftwareSliderCommitModel> model_;
    MenuPanelSymbol* icon_;
    QLabel* title_;
    QLabel* tag_;
    QLabel* readout_;
    QSlider* slider_;
    bool syncing_ = false;
};

// What the card gives the monitor row written over DDC/CI.
struct MenuPanelDDCSliderRowInputs {
    std::string title;
    std::string valueText;
    QuillaneHardwareSliderInputs control;
};

// The compact row of a monitor value written over DDC/CI: 1 % steps, the hardware-write tag
// always, the readout as a percent; one write per drag or burst of keys, and a refused write or a
// failed or vanished write status returns it to the monitor's value. Main thread only.
class MenuPanelDDCSliderRow final : public QWidget {
    Q_OBJECT
public:
    MenuPanelDDCSliderRow(QuillaneViewContext& context, MenuPanelDDCSliderRowInputs inputs, QWidget* parent = nullptr);
    ~MenuPanelDDCSliderRow() override;

    void setInputs(MenuPanelDDCSliderRowInputs inputs);
    QString displayedValueText() const;
    QSlider& slider() const { return *slider_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void render();
    void showDraft();

    QuillaneViewContext& context_;
    MenuPanelDDCSliderRowInputs inputs_;
    std::unique_ptr<QuillaneHardwareSliderCommitModel> model_;
    MenuPanelSymbol* icon_;
    QLabel* title_;
    QLabel* tag_;
    QLabel* readout_;
    QSlider* slider_;
    bool syncing_ = false;
};

} // namespace ulvo
