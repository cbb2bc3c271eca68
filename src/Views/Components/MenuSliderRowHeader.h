#pragma once

#include <QColor>
#include <QWidget>
#include <string>
#include <string_view>

class QLabel;

namespace ulvo {

class HardwareWriteTag;
class ShrinkingReadout;
class StepSlider;
class ViewContext;
class MenuSliderRowIcon;

// The widgets every panel slider row is made of: a header line (symbol, wrapped title, the
// hardware-write tag, the value readout) over the slider. The row owns them as its children.
struct MenuSliderRowParts {
    MenuSliderRowIcon* icon = nullptr;
    QLabel* title = nullptr;
    HardwareWriteTag* hardwareWriteTag = nullptr;
    ShrinkingReadout* readout = nullptr;
    StepSlider* slider = nullptr;
};

// Lays the parts out in `row`; the row connects the slider to its own commit model.
MenuSliderRowParts layOutMenuSliderRow(QWidget& row, ViewContext& context);

// The symbol drawn before a panel slider row's title, at the size of the title's text.
class MenuSliderRowIcon final : public QWidget {
    Q_OBJECT
public:
    MenuSliderRowIcon(ViewContext& context, QWidget* parent = nullptr);

    void setSymbol(std::string name, int side);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ViewContext& context_;
    std::string symbol_;
    // The colour the symbol was last drawn in; a new one draws it again.
    QColor drawnColor_;
};

} // namespace ulvo
