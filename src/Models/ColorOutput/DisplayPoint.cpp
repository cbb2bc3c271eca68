/*
 * Tests whether a point lies in a display's rectangle, whatever the sign of its size.
 */
#include "Models/ColorOutput/DisplayPoint.h"

#include <utility>

#include "Models/DisplayRect.h"

namespace ulvo {

bool displayRectContains(const DisplayRect& rect, const DisplayPoint& point) {
    double minX = rect.x;
    double minY = rect.y;
    double maxX = rect.x + rect.width;
    double maxY = rect.y + rect.height;
    // With x 100 and width -40 the edges are swapped to 60 and 100.
    if (rect.width < 0) {
        std::swap(minX, maxX);
    }
    if (rect.height < 0) {
        std::swap(minY, maxY);
    }
    return point.x >= minX && point.x < maxX && point.y >= minY && point.y < maxY;
}

} // namespace ulvo
