#pragma once

#include "Models/DisplayRect.h"

namespace ulvo {

// A point in the global display space, in points, in the coordinates of DisplayRect: the origin
// is the top-left corner of the main display and y grows downwards.
struct DisplayPoint {
    double x = 0;
    double y = 0;

    bool operator==(const DisplayPoint&) const = default;
};

// Whether `rect` contains `point`, the platform's way: a rectangle with a negative size is
// taken by its absolute extent; the left and top edges belong to it, the right and bottom edges
// do not, so an empty rectangle contains nothing and two displays side by side never both
// contain the point on their common edge. Coordinates that are not numbers are in nothing.
bool displayRectContains(const DisplayRect& rect, const DisplayPoint& point);

} // namespace ulvo
