#pragma once

#include <array>
#include <string_view>

#include "Models/Language.h"
#include "Models/Support/StatusMarker.h"

namespace ulvo {

// The shapes, one per status in the same order.
enum class StatusMarkerShape { disc, halfDisc, bar, triangle, octagon };

StatusMarkerShape markerShape(StatusMarker marker);

// The spoken label: "Needs attention" in English, "주의 필요" otherwise (not through the tables).
std::string_view accessibilityLabel(StatusMarker marker, Language language);

// ---- Geometry (points, y downwards) ----

struct MarkerPoint {
    double x = 0;
    double y = 0;
    bool operator==(const MarkerPoint&) const = default;
};

// The centred square of side min(width, height) a shape is drawn in.
struct MarkerSquare {
    double x = 0;
    double y = 0;
    double side = 0;
    double midX() const { return x + side / 2; }
    double midY() const { return y + side / 2; }
    bool operator==(const MarkerSquare&) const = default;
};

// A size that is negative or not finite counts as 0: an empty square draws nothing.
MarkerSquare markerSquare(double x, double y, double width, double height);

// The half disc: a ring (between two circles around the centre) and the left half of the disc
// whose edge runs along the ring's middle. The ring is 14 % of the side, at least 1 point wide.
// No radius is ever below 0, so a marker too small for its ring draws a plain dot instead of
// inverted circles.
struct HalfDiscGeometry {
    double ringWidth = 0;
    double outerRadius = 0;
    double innerRadius = 0;
    double halfDiscRadius = 0;
    bool operator==(const HalfDiscGeometry&) const = default;
};

HalfDiscGeometry halfDiscGeometry(double side);

// The bar's height: 20 % of the side, at least 1.5 points; its corner radius is half of it.
double markerBarHeight(double side);

// The octagon's eight corners, starting at −22.5° and going clockwise on screen, with its edges
// vertical on the left and right and horizontal at the top and bottom.
std::array<MarkerPoint, 8> octagonVertices(const MarkerSquare& square);

} // namespace ulvo
