/*
 * Converts between the curve's 0 to 1 values and positions in the graph, and tells a drag from a
 * click. The geometry functions keep no state and take the graph's size on each call.
 * RGBCurveDragTracker holds the gesture: press starts it, move yields points through
 * pointForLocation once the threshold is passed, and release or cancel clears it. The point limits
 * are declared separately from the editor model's, and the two sets have to stay equal for both to
 * allow the same inputs.
 */
#include "Models/MainWindow/Adjust/RGBCurveGraphGeometry.h"

#include <algorithm>
#include <cmath>

#include "Models/MainWindow/Adjust/RGBCurveEditorModel.h"
#include "Models/RGBCurveCoordinate.h"

namespace ulvo {

namespace RGBCurveGraphGeometry {

const std::vector<double>& decorativeHistogram() {
    static const std::vector<double> bars{0.1,  0.42, 0.55, 0.5,  0.36, 0.28, 0.24, 0.31,
                                          0.47, 0.36, 0.25, 0.18, 0.38, 0.5,  0.26, 0.17};
    return bars;
}

std::vector<Rect> histogramBars(double width, double height, const std::vector<double>& bars) {
    std::vector<Rect> rects;
    // Avoids dividing by a count of zero below.
    if (bars.empty()) return rects;
    const double count = static_cast<double>(bars.size());
    // With 16 bars, a width of 290 gives (290 - 34) / 16 = 16. A width of 50 would give 1, so 3 is
    // used and the last bar ends at 80.
    const double barWidth = std::max((width - 2 * (count + 1)) / count, 3.0);
    for (std::size_t index = 0; index < bars.size(); ++index) {
        // At height 60 a value of 0.1 would give 6, so the bar is 8 high and starts at y 52.
        const double barHeight = std::max(height * bars[index], 8.0);
        rects.push_back({(barWidth + 2) * static_cast<double>(index) + 2, height - barHeight, barWidth, barHeight});
    }
    return rects;
}

std::vector<Line> grid(double width, double height) {
    std::vector<Line> lines;
    for (const double fraction : {0.25, 0.5, 0.75}) {
        lines.push_back({{width * fraction, 0}, {width * fraction, height}});
        lines.push_back({{0, height * fraction}, {width, height * fraction}});
    }
    return lines;
}

std::vector<Point> curve(double width, double height, double gamma) {
    std::vector<Point> points;
    points.reserve(49);
    // The inclusive end gives 48 segments that reach both the left and right edges.
    for (int index = 0; index <= 48; ++index) {
        const double input = index / 48.0;
        points.push_back({width * input, height * (1 - RGBCurveCoordinate::out(input, gamma))});
    }
    return points;
}

Point currentPoint(double width, double height, double controlInput, double gamma) {
    // Uses the same mapping as curve, so the handle follows the drawn line.
    return {width * controlInput, height * (1 - RGBCurveCoordinate::out(controlInput, gamma))};
}

CurvePoint pointForLocation(Point location, double width, double height) {
    // The lower limit of 1 prevents division by zero while the graph has no size. In a 200 by 100
    // graph, location (150, 25) becomes input 0.75 and output 0.75.
    const double input = location.x / std::max(width, 1.0);
    const double output = 1 - location.y / std::max(height, 1.0);
    // NaN becomes the middle before the clamp, which would otherwise return it unchanged.
    return {std::clamp(std::isnan(input) ? 0.5 : input, pointMinimum, pointMaximum),
            std::clamp(std::isnan(output) ? 0.5 : output, pointMinimum, pointMaximum)};
}

CurvePoint nudgedPoint(double controlInput, double gamma, double deltaInput, double deltaOutput) {
    const double output = RGBCurveCoordinate::out(controlInput, gamma);
    // The clamp also applies to a coordinate that is not stepped: an output of 0.95 with a delta
    // of 0 comes back as 0.92.
    return {std::clamp(controlInput + deltaInput, pointMinimum, pointMaximum),
            std::clamp(output + deltaOutput, pointMinimum, pointMaximum)};
}

std::string accessibilityValue(double controlInput, double gamma, const std::string& curveWord) {
    return "X " + std::to_string(std::llround(controlInput * 100)) + ", Y " +
           std::to_string(std::llround(RGBCurveCoordinate::out(controlInput, gamma) * 100)) + ", " + curveWord + " " +
           RGBCurveEditorTexts::gammaText(gamma);
}

} // namespace RGBCurveGraphGeometry

void RGBCurveDragTracker::press(RGBCurveGraphGeometry::Point location) {
    // A new press replaces any gesture still in progress.
    start_ = location;
    isDragging_ = false;
}

std::optional<RGBCurveGraphGeometry::CurvePoint> RGBCurveDragTracker::move(RGBCurveGraphGeometry::Point location,
                                                                           double width, double height) {
    if (!start_) return std::nullopt;
    // The distance is checked only until the drag starts, so moving back near the press keeps
    // previewing. A move of (3, 4) is 5 points and too short; (6, 8) is 10 and starts the drag.
    if (!isDragging_) {
        const double distance = std::hypot(location.x - start_->x, location.y - start_->y);
        if (distance < RGBCurveGraphGeometry::minimumDragDistance) return std::nullopt;
        isDragging_ = true;
    }
    // The pointer's own position is used, not its offset from the press, so the point jumps to the
    // pointer when the drag starts.
    return RGBCurveGraphGeometry::pointForLocation(location, width, height);
}

std::optional<RGBCurveGraphGeometry::CurvePoint> RGBCurveDragTracker::release(RGBCurveGraphGeometry::Point location,
                                                                              double width, double height) {
    // A release far enough from the press ends a drag even when no move was reported between.
    const auto last = move(location, width, height);
    // Read after move, which may have just started the drag, and before cancel clears the flag.
    const bool wasDragging = isDragging_;
    cancel();
    return wasDragging ? last : std::nullopt;
}

void RGBCurveDragTracker::cancel() {
    start_.reset();
    isDragging_ = false;
}

} // namespace ulvo
