/*
 * Maps a channel value to a thumb position and a pointer position back to a value, both scaled by
 * travel(), so the two directions agree.
 */
#include "Models/Components/ChannelTintSliderGeometry.h"

#include <algorithm>
#include <cmath>

namespace ulvo {

double ChannelTintSliderGeometry::travel() const {
    const double effectiveWidth = std::max(width, thumbDiameter);
    const double difference = effectiveWidth - thumbDiameter;
    // At least 1, because value() divides by it even when the thumb fills the control.
    return difference <= 1 ? 1 : difference;
}

double ChannelTintSliderGeometry::thumbOffset(double value, const ValueRange& range) const {
    const double extent = range.upper - range.lower;
    if (!(extent > 0)) {
        return 0;
    }
    const double clamped = range.clamp(value);
    const double offset = travel() * (clamped - range.lower) / extent;
    return std::isfinite(offset) ? offset : 0;
}

double ChannelTintSliderGeometry::fillWidth(double value, const ValueRange& range) const {
    return std::max(0.0, thumbOffset(value, range));
}

double ChannelTintSliderGeometry::value(double x, const ValueRange& range) const {
    double fraction = (x - thumbDiameter / 2) / travel();
    // The negated test also sends a NaN fraction to the lower bound.
    if (!(fraction > 0)) {
        fraction = 0;
    } else if (fraction > 1) {
        fraction = 1;
    }
    return range.lower + (range.upper - range.lower) * fraction;
}

} // namespace ulvo
