#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Models/RawValue.h"

namespace ulvo {

// The interface's own section icons: line drawings on a 24 × 24 grid (y grows downwards), each
// with two small accent dots. Stored and looked up by raw value, the case name.
enum class Glyph {
    startSpark,
    screenColor,
    colorProfile,
    sceneTiles,
    resolution,
    presets,
    monitorGroup,
    hardwareDirect,
    diagnostics,
    recovery,
    appearance,
    behavior,
    automation,
    shortcuts,
    settingsImport,
    statusPulse,
};

inline constexpr std::array<Glyph, 16> glyphAllCases{
    Glyph::startSpark,  Glyph::screenColor, Glyph::colorProfile,   Glyph::sceneTiles,
    Glyph::resolution,  Glyph::presets,     Glyph::monitorGroup,   Glyph::hardwareDirect,
    Glyph::diagnostics, Glyph::recovery,    Glyph::appearance,     Glyph::behavior,
    Glyph::automation,  Glyph::shortcuts,   Glyph::settingsImport, Glyph::statusPulse,
};

std::string rawValue(Glyph glyph);
// Exactly the sixteen case names (case-sensitive); anything else gives none.
template <>
std::optional<Glyph> fromRawValue<Glyph>(std::string_view rawValue);

// One step of a glyph's drawing, in grid coordinates.
struct GlyphStep {
    enum class Kind {
        move,        // start a sub-path at (x1, y1)
        line,        // straight to (x1, y1)
        curve,       // cubic to (x1, y1) via (x2, y2) and (x3, y3)
        quad,        // quadratic to (x1, y1) via (x2, y2)
        close,       // back to the sub-path's first point
        roundedRect, // top-left (x1, y1), size x2 × y2, corner radius x3
        ellipse,     // inscribed in top-left (x1, y1), size x2 × y2
        arc,         // new sub-path: around (x1, y1), radius x2, from angle y2 sweeping x3 degrees
                     // (angles from +x towards +y, i.e. clockwise on screen; negative sweeps back)
    };
    Kind kind = Kind::move;
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    double x3 = 0;
    double y3 = 0;
    bool operator==(const GlyphStep&) const = default;
};

// A filled dot: the circle inscribed in the square with top-left (x, y) and side `diameter`.
struct GlyphDot {
    double x = 0;
    double y = 0;
    double diameter = 0;
    bool operator==(const GlyphDot&) const = default;
};

struct GlyphDrawing {
    std::vector<GlyphStep> steps; // stroked, as one path
    std::array<GlyphDot, 2> dots; // filled
};

const GlyphDrawing& glyphDrawing(Glyph glyph);

// Where the 24 × 24 grid lands in a rectangle: the largest centred square, unit = side / 24.
struct GlyphGrid {
    double originX = 0;
    double originY = 0;
    double unit = 0;
    bool operator==(const GlyphGrid&) const = default;
};

// A rectangle with no area (or not a finite one) gives unit 0: nothing is drawn.
GlyphGrid glyphGrid(double x, double y, double width, double height);

} // namespace ulvo
