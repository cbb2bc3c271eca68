#pragma once

namespace ulvo {

// A rectangle in the global display space, in points. The origin is the top-left corner; a
// display left of or above the main display has a negative origin.
struct DisplayRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const DisplayRect&) const = default;
};

} // namespace ulvo
