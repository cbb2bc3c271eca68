/*
 * Converts between pointer positions, arc fractions and values, and lays out the ring from the
 * same angles. Input runs from point to angle to fraction to value; drawing runs from fraction to
 * angle to handle position. Both directions share the start angle and sweep, which keeps the
 * handle in line with the pointer. Fractions are clamped by one helper, and empty ranges are
 * caught before any division.
 */
#include "Models/Components/RingGaugeGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ulvo {

namespace {

double ringGaugeRadians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

RingGaugePoint ringGaugePointOnCircle(RingGaugePoint center, double radius, double degrees) {
    return {center.x + radius * std::cos(ringGaugeRadians(degrees)),
            center.y + radius * std::sin(ringGaugeRadians(degrees))};
}

// [0, 1], with NaN read as 0 so that no bad input reaches a drawing or a write.
double clampedRingGaugeFraction(double fraction) {
    // The test is negated because comparisons with NaN are false: `fraction <= 0` would let NaN
    // through to the return below.
    if (!(fraction > 0)) return 0;
    return fraction > 1 ? 1 : fraction;
}

} // namespace

double RingGaugeGeometry::fraction(RingGaugePoint point, RingGaugePoint center) {
    double angle = std::atan2(point.y - center.y, point.x - center.x) * 180.0 / std::numbers::pi;
    if (std::isnan(angle)) angle = 0;
    // atan2 gives negative angles for points above the centre; this moves them to the 180° to 360°
    // half.
    if (angle < 0) angle += 360;
    if (angle >= 45 && angle <= 135) return angle < 90 ? 1 : 0;
    // With the gap handled, an angle below 135° can only lie on the arc's last part, beyond 360°.
    // So 30° becomes 390° and gives 255 / 270, about 0.94, while the top, 270°, gives 0.5.
    const double unwrapped = angle < startAngleDegrees ? angle + 360 : angle;
    return clampedRingGaugeFraction((unwrapped - startAngleDegrees) / sweepDegrees);
}

double RingGaugeGeometry::fraction(double value, double lower, double upper) {
    const double span = upper - lower;
    if (!(span > 0)) return 0;
    return clampedRingGaugeFraction((value - lower) / span);
}

double RingGaugeGeometry::value(double fraction, double lower, double upper) {
    const double span = upper - lower;
    if (!(span > 0)) return lower;
    // The inverse of the fraction above: 0.25 of 20 to 60 is 30, and 30 in that range gives 0.25.
    return lower + clampedRingGaugeFraction(fraction) * span;
}

double RingGaugeGeometry::steppedValue(double value, double step, double lower, double upper) {
    // Argument order matters: std::max returns its first argument when the comparison fails, so a
    // NaN sum becomes `lower`.
    return std::min(upper, std::max(lower, value + step));
}

RingGaugeRect RingGaugeGeometry::stackRect(double width, double height) {
    const double availableWidth = std::max(0.0, std::min(width, maximumStackWidth));
    const double availableHeight = std::max(0.0, height);
    // The tighter of the two limits wins. An area of 400 × 310 allows 320 by width and 356.5 by
    // height, so the stack is 320 wide, about 278.3 high and starts about 15.9 down.
    const double stackWidth = std::min(availableWidth, availableHeight * stackAspectRatio);
    const double stackHeight = stackWidth / stackAspectRatio;
    return {0, (availableHeight - stackHeight) / 2, stackWidth, stackHeight};
}

// For 320 × 278, a track of 14 and a fraction of 0.5, the diameter is 242, the centre (160, 123),
// the radius 121 − 7 − 6 = 108, and the handle sits at the top, (160, 15).
RingGaugeLayout RingGaugeLayout::make(double width, double height, double trackLineWidth, double fraction) {
    RingGaugeLayout layout;
    double diameter = height - 36;
    if (!(diameter > 1)) diameter = 1;
    layout.diameter = std::min(diameter, std::max(width, 1.0));
    layout.center = {width / 2, layout.diameter / 2 + 2};
    double radius = layout.diameter / 2 - trackLineWidth / 2 - 6;
    if (!(radius > 1)) radius = 1;
    layout.radius = radius;
    const double shown = clampedRingGaugeFraction(fraction);
    layout.valueAngleDegrees =
        RingGaugeGeometry::startAngleDegrees + (shown > 0 ? RingGaugeGeometry::sweepDegrees * shown : 0);
    layout.handleCenter = ringGaugePointOnCircle(layout.center, layout.radius, layout.valueAngleDegrees);
    const double labelRadius = layout.radius + 22;
    layout.lowLabelCenter = ringGaugePointOnCircle(layout.center, labelRadius, RingGaugeGeometry::startAngleDegrees);
    layout.highLabelCenter = ringGaugePointOnCircle(
        layout.center, labelRadius, RingGaugeGeometry::startAngleDegrees + RingGaugeGeometry::sweepDegrees);
    return layout;
}

} // namespace ulvo
