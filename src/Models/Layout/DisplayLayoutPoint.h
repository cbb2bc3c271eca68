#pragma once

namespace ulvo {

// A point in the global display space, in points.
struct DisplayLayoutPoint {
    double x = 0;
    double y = 0;

    bool operator==(const DisplayLayoutPoint&) const = default;
};

} // namespace ulvo
