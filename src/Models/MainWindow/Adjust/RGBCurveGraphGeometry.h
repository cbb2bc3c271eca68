#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ulvo {

// Where the RGB curve graph draws its layers in its own space (w × h points, origin top-left, y
// downwards: an input x lies at w·x, an output y at h·(1 − y)), and how a pointer location becomes
// a curve point. Pure.
namespace RGBCurveGraphGeometry {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const Rect&) const = default;
};

struct Line {
    Point from;
    Point to;
    bool operator==(const Line&) const = default;
};

// An input and an output of the curve, each within 0 to 1.
struct CurvePoint {
    double input = 0.5;
    double output = 0.5;
    bool operator==(const CurvePoint&) const = default;
};

inline constexpr double pointMinimum = 0.08;
inline constexpr double pointMaximum = 0.92;
inline constexpr double keyStep = 0.02;
// A press must move this far before it counts as a drag.
inline constexpr double minimumDragDistance = 8;

// The decorative histogram behind the curve (not a measurement of the picture).
const std::vector<double>& decorativeHistogram();

// Bars 2 points apart with 2 before the first, each (w − 2·(n + 1)) / n wide but at least 3 (so
// narrow graphs run past the right edge), h·value high but at least 8, standing on the bottom.
std::vector<Rect> histogramBars(double width, double height, const std::vector<double>& bars);
// Vertical and horizontal lines at a quarter, half and three quarters, in that order.
std::vector<Line> grid(double width, double height);
// 49 points, x = w·i/48, on the curve of `gamma` (inputs clamped to 0.001...0.999).
std::vector<Point> curve(double width, double height, double gamma);
// The control point on the curve at `controlInput` (its x unclamped).
Point currentPoint(double width, double height, double controlInput, double gamma);

// A pointer location as a curve point: x / max(w, 1) and 1 − y / max(h, 1), each clamped to
// 0.08...0.92, so a drag past the edges keeps reporting the nearest allowed point.
CurvePoint pointForLocation(Point location, double width, double height);
// The point a key or accessibility step commits: from (controlInput, out(controlInput, gamma))
// moved by the step, each coordinate clamped to 0.08...0.92. A step always commits, also when the
// clamp leaves the point where it was.
CurvePoint nudgedPoint(double controlInput, double gamma, double deltaInput, double deltaOutput);
// "X 50, Y 50, <curveWord> 1.00".
std::string accessibilityValue(double controlInput, double gamma, const std::string& curveWord);

} // namespace RGBCurveGraphGeometry

// A press on the graph becomes a drag only once it has moved 8 points from where it began; from
// then on every move previews, and the release commits once. A press released before that is
// neither previewed nor committed. Pure.
class RGBCurveDragTracker {
public:
    void press(RGBCurveGraphGeometry::Point location);
    // The point to preview, once the press is a drag.
    std::optional<RGBCurveGraphGeometry::CurvePoint> move(RGBCurveGraphGeometry::Point location, double width,
                                                          double height);
    // The point to commit when a drag ends; nothing for a click or a release without a press.
    std::optional<RGBCurveGraphGeometry::CurvePoint> release(RGBCurveGraphGeometry::Point location, double width,
                                                             double height);
    // Forgets a press or a drag (the view went away).
    void cancel();
    bool isDragging() const { return isDragging_; }

private:
    std::optional<RGBCurveGraphGeometry::Point> start_;
    bool isDragging_ = false;
};

} // namespace ulvo
