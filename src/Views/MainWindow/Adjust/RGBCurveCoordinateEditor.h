#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "Models/MainWindow/Adjust/RGBCurveEditorModel.h"

class QAbstractButton;
class QBoxLayout;
class QLabel;
class QPushButton;

namespace ulvo {

class ChipButton;
class SegmentedPicker;
class ViewContext;
class RGBCurveGraphView;
class StoreBinding;

// Shapes the midtones of a display by moving one control point on a curve, for all three colour
// channels at once or for one of them. It reads the three channel gammas through `readGammas` and
// writes through `write`, one call per commit or reset (for rgb one write sets all three
// channels). While the user drags, only the editor's own preview moves; it writes when the drag
// ends, on a nudge button or key step, and on reset. The gammas may change under it at any time
// (the numeric rows beside it): the owner calls `render` after every store change. Main thread
// only; `context` outlives the editor.
class RGBCurveCoordinateEditor final : public QWidget {
public:
    RGBCurveCoordinateEditor(const ViewContext& context, std::function<RGBCurveGammas()> readGammas,
                             std::function<void(const RGBCurveWrite&)> write, QWidget* parent = nullptr);
    ~RGBCurveCoordinateEditor() override;

    // Re-reads the gammas, the language and the theme.
    void render();

    const RGBCurveEditorModel& model() const { return model_; }
    RGBCurveGraphView& graph() const { return *graph_; }
    SegmentedPicker& channelPicker() const { return *picker_; }
    QLabel& gammaPill() const { return *gammaPill_; }
    QLabel& inputPill() const { return *inputPill_; }
    QLabel& outputPill() const { return *outputPill_; }
    QPushButton& resetButton() const { return *reset_; }
    // "X −", "X +", "Y −", "Y +".
    ChipButton& nudgeButton(int index) const { return *nudges_.at(static_cast<std::size_t>(index)); }

    // The user's operations, as the graph and the buttons call them.
    void previewCurvePoint(double input, double output);
    void commitCurvePoint(double input, double output);
    void nudgeControlPoint(double deltaInput, double deltaOutput);
    void resetSelectedChannel();
    void selectChannel(RGBCurveChannel channel);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrangeForWidth();

    const ViewContext& context_;
    std::function<RGBCurveGammas()> readGammas_;
    std::function<void(const RGBCurveWrite&)> write_;
    RGBCurveEditorModel model_;
    QBoxLayout* headerRow_ = nullptr;
    QBoxLayout* pickerRow_ = nullptr;
    QBoxLayout* nudgeRows_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QLabel* channelLabel_ = nullptr;
    SegmentedPicker* picker_ = nullptr;
    RGBCurveGraphView* graph_ = nullptr;
    QLabel* gammaPill_ = nullptr;
    QLabel* inputPill_ = nullptr;
    QLabel* outputPill_ = nullptr;
    QPushButton* reset_ = nullptr;
    std::array<ChipButton*, 4> nudges_{};
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
