#pragma once

#include "Models/Components/ValueRange.h"

namespace ulvo {

// Where the tinted channel slider draws its thumb and fill, and which value a pointer position
// means, for the width the control is given. Drawing and dragging use the same travel, so the
// thumb sits under the pointer.
struct ChannelTintSliderGeometry {
    double width = 0;
    double thumbDiameter = 14;

    // max(width, thumbDiameter) − thumbDiameter, but 1 when that is 1 or less.
    double travel() const;
    // The thumb's offset from the leading edge for `value` (clamped to the range); 0 for a range
    // without extent.
    double thumbOffset(double value, const ValueRange& range) const;
    // The fill's width: the thumb offset, never negative.
    double fillWidth(double value, const ValueRange& range) const;
    // The value under the pointer at `x` (the control's own coordinates); the lower bound at or
    // before the start of the travel, the upper bound past its end.
    double value(double x, const ValueRange& range) const;
};

} // namespace ulvo
