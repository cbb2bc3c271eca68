#pragma once

#include <algorithm>

namespace ulvo {

// The closed range lower ... upper of an adjustment control.
struct ValueRange {
    double lower = 0;
    double upper = 1;

    // min(upper, max(lower, value)).
    double clamp(double value) const { return std::min(upper, std::max(lower, value)); }

    bool operator==(const ValueRange&) const = default;
};

} // namespace ulvo
