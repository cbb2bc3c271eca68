#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Models/MainWindow/Adjust/RGBCurveChannel.h"
#include "Models/MainWindow/Adjust/RGBCurveGraphGeometry.h"

namespace ulvo {

class ViewContext;
class StoreBinding;

// One channel's midtone curve, custom-painted: a rounded panel with a decorative histogram, a
// quarter grid, the dashed straight line of the unchanged curve, the curve in the channel's colour
// and a round control point. A drag (once it has moved 8 points) reports every position through
// `onPointChange` and the final one through `onPointCommit`; the arrow keys, while the graph has
// focus, and the accessibility increment and decrement commit one 2 % step. It writes nothing
// itself and keeps nothing but the drag in progress: the owner feeds the curve back with
// `setCurve`. Main thread only; `context` outlives the view.
class RGBCurveGraphView final : public QWidget {
public:
    using PointHandler = std::function<void(double input, double output)>;

    RGBCurveGraphView(const ViewContext& context, QWidget* parent = nullptr);
    ~RGBCurveGraphView() override;

    // The curve to draw (the editor's displayed gamma), its channel and the point's input.
    void setCurve(double gamma, RGBCurveChannel channel, double controlInput);
    void setHistogramBars(std::vector<double> bars);
    void setOnPointChange(PointHandler handler) { onPointChange_ = std::move(handler); }
    void setOnPointCommit(PointHandler handler) { onPointCommit_ = std::move(handler); }

    double gamma() const { return gamma_; }
    double controlInput() const { return controlInput_; }
    RGBCurveChannel channel() const { return channel_; }
    bool isDragging() const { return tracker_.isDragging(); }
    // What assistive technology reads as the graph's value: "X 50, Y 50, 곡선 1.00".
    QString accessibleValueText() const;
    // The control point's centre in widget coordinates.
    QPointF controlPointCentre() const;
    // Commits one step from the shown point (keys and accessibility).
    void nudgePoint(double deltaInput, double deltaOutput);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void render();

    const ViewContext& context_;
    double gamma_ = 1;
    RGBCurveChannel channel_ = RGBCurveChannel::rgb;
    double controlInput_ = 0.5;
    std::vector<double> histogramBars_;
    std::string accessibleValue_;
    RGBCurveDragTracker tracker_;
    PointHandler onPointChange_;
    PointHandler onPointCommit_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
