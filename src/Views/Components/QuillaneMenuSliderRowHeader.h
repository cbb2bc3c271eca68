#pragma once

#include <QWidget>
#include <string>
#include <string_view>

class QLabel;

namespace ulvo {

class QuillaneHardwareWriteTag;
class QuillaneShrinkingReadout;
class QuillaneStepSlider;
class QuillaneViewContext;
class QuillaneMenuSliderRowIcon;

// The widgets every panel slider row is made of: a header line (symbol, wrapped title, the
// hardware-write tag, the value readout) over the slider. The row owns them as its children.
struct QuillaneMenuSliderRowParts {
    QuillaneMenuSliderRowIcon* icon = nullptr;
    QLabel* title = nullptr;
    QuillaneHardwareWriteTag* hardwareWriteTag = nullptr;
    QuillaneShrinkingReadout* readout = nullptr;
    QuillaneStepSlider* slider = nullptr;
};

// Lays the parts out in `row`; the row connects the slider to its own commit model.
QuillaneMenuSliderRowParts layOutQuillaneMenuSliderRow(QWidget& row, QuillaneViewContext& context);

// The symbol drawn before a panel slider row's title, at the size of the title's text.
class QuillaneMenuSliderRowIcon final : public QWidget {
    Q_OBJECT
public:
    QuillaneMenuSliderRowIcon(QuillaneViewContext& context, QWidget* parent = nullptr);

    void setSymbol(std::string name, int side);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QuillaneViewContext& context_;
    std::string symbol_;
};

} // namespace ulvo
