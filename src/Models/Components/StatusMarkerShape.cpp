/*
 * Maps a status to its shape and spoken label, and computes the measurements for drawing the
 * shapes. markerSquare turns a box into the centred square that octagonVertices takes, and the
 * side of that square suits the half disc and bar functions. The functions share no state.
 */
#include "Models/Components/StatusMarkerShape.h"

#include <algorithm>
#include <cmath>

namespace ulvo {

namespace {

double nonNegativeMarkerLength(double value) {
    return std::isfinite(value) && value > 0 ? value : 0.0;
}

} // namespace

StatusMarkerShape markerShape(StatusMarker marker) {
    switch (marker) {
    case StatusMarker::confirmed: return StatusMarkerShape::disc;
    case StatusMarker::unchecked: return StatusMarkerShape::halfDisc;
    case StatusMarker::unsupported: return StatusMarkerShape::bar;
    case StatusMarker::needsAttention: return StatusMarkerShape::triangle;
    case StatusMarker::irreversible: return StatusMarkerShape::octagon;
    }
    // Reached only by a value outside the enumerators, which is shown as unchecked. With no
    // default case, compilers can warn when a new status is not handled.
    return StatusMarkerShape::halfDisc;
}

std::string_view accessibilityLabel(StatusMarker marker, Language language) {
    switch (marker) {
    case StatusMarker::confirmed: return choosing(language, "확인됨", "Confirmed");
    case StatusMarker::unchecked: return choosing(language, "미확인", "Unchecked");
    case StatusMarker::unsupported: return choosing(language, "미지원", "Unsupported");
    case StatusMarker::needsAttention: return choosing(language, "주의 필요", "Needs attention");
    case StatusMarker::irreversible: return choosing(language, "되돌릴 수 없음", "Irreversible");
    }
    return choosing(language, "미확인", "Unchecked");
}

MarkerSquare markerSquare(double x, double y, double width, double height) {
    const double w = nonNegativeMarkerLength(width);
    const double h = nonNegativeMarkerLength(height);
    const double side = std::min(w, h);
    // Half of the spare length goes on each side: a box of 30 by 20 at (0, 0) gives a square of
    // side 20 at (5, 0).
    return MarkerSquare{x + (w - side) / 2, y + (h - side) / 2, side};
}

HalfDiscGeometry halfDiscGeometry(double side) {
    const double s = nonNegativeMarkerLength(side);
    const double proportional = s * 0.14;
    const double ring = proportional <= 1 ? 1.0 : proportional;
    // A side of 20 gives a ring of 2.8 and radii of 8.6, 5.8 and 7.2. At side 2 the ring is 1 and
    // the inner radius would be -0.5, so it is held at 0.
    return HalfDiscGeometry{
        .ringWidth = ring,
        .outerRadius = std::max(0.0, s / 2 - ring / 2),
        .innerRadius = std::max(0.0, s / 2 - 3 * ring / 2),
        .halfDiscRadius = std::max(0.0, s / 2 - ring),
    };
}

double markerBarHeight(double side) {
    const double proportional = nonNegativeMarkerLength(side) * 0.2;
    // The minimum holds for an empty marker too: a side of 20 gives 4, a side of 5 or 0 gives 1.5.
    return proportional <= 1.5 ? 1.5 : proportional;
}

std::array<MarkerPoint, 8> octagonVertices(const MarkerSquare& square) {
    std::array<MarkerPoint, 8> vertices;
    const double radius = square.side / 2;
    const double pi = std::acos(-1.0);
    for (std::size_t k = 0; k < vertices.size(); ++k) {
        // The corners lie on the circle that fits the square, so the flat edges stay a little
        // inside it. For side 20 the first corner is about 9.24 right of the centre and 3.83 above
        // it.
        const double angle = (-22.5 + 45.0 * static_cast<double>(k)) * pi / 180.0;
        vertices[k] = {square.midX() + radius * std::cos(angle), square.midY() + radius * std::sin(angle)};
    }
    return vertices;
}

} // namespace ulvo
