#pragma once

#include <QWidget>

class QLabel;

namespace ulvo {

class StatusMarkerView;
class ViewContext;
struct DisplaySnapshot;

// The Adjust page's one-line status of the shown display: whether its monitor answers direct
// control (its own brightness, or a DDC/CI brightness read) and when a change was last applied to
// it, behind a small status marker. Main thread only; `context` outlives the view.
class AdjustStatusLineView final : public QWidget {
public:
    explicit AdjustStatusLineView(ViewContext& context, QWidget* parent = nullptr);
    ~AdjustStatusLineView() override;

    void render(const DisplaySnapshot& display);

    QLabel& textLabel() const { return *text_; }
    StatusMarkerView& marker() const { return *marker_; }

private:
    ViewContext& context_;
    StatusMarkerView* marker_;
    QLabel* text_;
};

} // namespace ulvo
