#pragma once

#include <QWidget>

class QLabel;

namespace ulvo {

class QuillaneStatusMarkerView;
class QuillaneViewContext;
struct DisplaySnapshot;

// The Adjust page's one-line status of the shown display: whether its monitor answers direct
// control (its own brightness, or a DDC/CI brightness read) and when a change was last applied to
// it, behind a small status marker. Main thread only; `context` outlives the view.
class AdjustStatusLineView final : public QWidget {
public:
    explicit AdjustStatusLineView(QuillaneViewContext& context, QWidget* parent = nullptr);
    ~AdjustStatusLineView() override;

    void render(const DisplaySnapshot& display);

    QLabel& textLabel() const { return *text_; }
    QuillaneStatusMarkerView& marker() const { return *marker_; }

private:
    QuillaneViewContext& context_;
    QuillaneStatusMarkerView* marker_;
    QLabel* text_;
};

} // namespace ulvo
