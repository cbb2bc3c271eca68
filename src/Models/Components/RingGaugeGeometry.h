#pragma once

#include <optional>

namespace ulvo {

// A point of the ring gauge, in points, with y growing downwards.
struct RingGaugePoint {
    double x = 0;
    double y = 0;

    bool operator==(const RingGaugePoint&) const = default;
};

// A rectangle in the gauge's own coordinates.
struct RingGaugeRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const RingGaugeRect&) const = default;
};

// The maths of the circular gauge that shows one value on an arc of 270°: from 135° (lower left)
// over the top to 405° (lower right), with the gap of 90° at the bottom. Angles are in degrees
// from the positive x axis towards the positive y axis (y grows downwards, so 90° is straight
// down). Pure functions; nothing here fails or returns a value outside its stated range.
namespace RingGaugeGeometry {

// Where the arc starts and how far it runs.
inline constexpr double startAngleDegrees = 135;
inline constexpr double sweepDegrees = 270;
// The drawn stack is 1.15 times as wide as it is high and at most this wide.
inline constexpr double stackAspectRatio = 1.15;
inline constexpr double maximumStackWidth = 320;
// The gauge area's height: at least, ideally and at most.
inline constexpr double minimumAreaHeight = 280;
inline constexpr double idealAreaHeight = 310;
inline constexpr double maximumAreaHeight = 350;
// A press must travel this far before it counts as a drag.
inline constexpr double minimumDragDistance = 6;

// The fraction in [0, 1] of the arc that a point selects around `center`. A point in the gap
// below the centre selects the nearer end: 1 right of straight down, 0 from straight down
// leftwards. The centre itself selects 225 / 270.
double fraction(RingGaugePoint point, RingGaugePoint center);

// The fraction of the arc that `value` fills: 0 for an empty range (upper not above lower),
// clamped to [0, 1] otherwise.
double fraction(double value, double lower, double upper);

// The value of a fraction (clamped to [0, 1]) of the range; `lower` for an empty range.
double value(double fraction, double lower, double upper);

// One key step from the committed `value`, clamped into the range: min(upper, max(lower, value +
// step)).
double steppedValue(double value, double step, double lower, double upper);

// Where the gauge draws itself inside an area of `width` × `height`: a stack of the fixed aspect
// ratio, at most `maximumStackWidth` wide, fitted into the area, at its leading edge and centred
// vertically. Drawing and the pointer both use this rectangle's coordinates, so the ring the user
// sees is the ring the pointer turns.
RingGaugeRect stackRect(double width, double height);

} // namespace RingGaugeGeometry

// The ring, the handle and the end labels of a gauge, in the coordinates of its drawn stack.
struct RingGaugeLayout {
    // Diameter D of the ring's square: the stack's height less 36, at least 1, at most the width.
    double diameter = 1;
    // C = (width / 2, D / 2 + 2).
    RingGaugePoint center;
    // R = D / 2 − track width / 2 − 6, at least 1.
    double radius = 1;
    // θ: 135° for an empty fraction, 135° + 270° × fraction otherwise.
    double valueAngleDegrees = RingGaugeGeometry::startAngleDegrees;
    RingGaugePoint handleCenter;
    // Where "낮음" and "높음" are centred: on the arc's two ends, 22 points outside the ring.
    RingGaugePoint lowLabelCenter;
    RingGaugePoint highLabelCenter;

    // For a stack of `width` × `height`, the stroke width of the track and the shown fraction.
    static RingGaugeLayout make(double width, double height, double trackLineWidth, double fraction);

    bool operator==(const RingGaugeLayout&) const = default;
};

} // namespace ulvo
