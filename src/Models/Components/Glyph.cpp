/*
 * Turns section icons into drawing data: a table of strokes and dots per glyph is built once, then
 * handed out by reference. The small step helpers fill the shared step record, glyphPolyline
 * appends whole runs of them, and buildGlyphDrawings collects the results in a vector indexed by
 * the enum's number. A renderer takes a drawing from glyphDrawing and a placement from glyphGrid,
 * and a grid point (gx, gy) then lands at originX + gx * unit, originY + gy * unit. The raw value
 * functions are separate from this path and go through a constant name table.
 */
#include "Models/Components/Glyph.h"

#include <algorithm>
#include <cmath>

#include "Foundation/RawValueTable.h"

namespace ulvo {

namespace {

constexpr auto glyphRawValues = rawValueTable<Glyph>(
    {
        {Glyph::startSpark, "startSpark"},
        {Glyph::screenColor, "screenColor"},
        {Glyph::colorProfile, "colorProfile"},
        {Glyph::sceneTiles, "sceneTiles"},
        {Glyph::resolution, "resolution"},
        {Glyph::presets, "presets"},
        {Glyph::monitorGroup, "monitorGroup"},
        {Glyph::hardwareDirect, "hardwareDirect"},
        {Glyph::diagnostics, "diagnostics"},
        {Glyph::recovery, "recovery"},
        {Glyph::appearance, "appearance"},
        {Glyph::behavior, "behavior"},
        {Glyph::automation, "automation"},
        {Glyph::shortcuts, "shortcuts"},
        {Glyph::settingsImport, "settingsImport"},
        {Glyph::statusPulse, "statusPulse"},
    },
    Glyph::startSpark);
// Checked at compile time against glyphAllCases, so a new case has to be entered in that array and
// in this table together.
static_assert(glyphRawValues.listsExactly(glyphAllCases));

using GlyphKind = GlyphStep::Kind;

// The step helpers fill GlyphStep by position, in the order x1, y1, x2, y2, x3, y3. Fields a kind
// does not use stay 0, and reordering the struct's members would silently change the drawings.
GlyphStep glyphMove(double x, double y) {
    return {GlyphKind::move, x, y};
}
GlyphStep glyphLine(double x, double y) {
    return {GlyphKind::line, x, y};
}
// The end point comes first and the two control points after it, the reverse of the order many
// path interfaces use. glyphCurve(16.8, 9.2, 9.4, 9.2, 14.2, 15) ends at (16.8, 9.2) and bends by
// way of (9.4, 9.2) and (14.2, 15).
GlyphStep glyphCurve(double x, double y, double c1x, double c1y, double c2x, double c2y) {
    return {GlyphKind::curve, x, y, c1x, c1y, c2x, c2y};
}
GlyphStep glyphQuad(double x, double y, double cx, double cy) {
    return {GlyphKind::quad, x, y, cx, cy};
}
GlyphStep glyphClose() {
    return {GlyphKind::close};
}
// The size travels in x2 and y2 and the corner radius in x3, so these fields are not points for
// this kind.
GlyphStep glyphRect(double x, double y, double width, double height, double radius) {
    return {GlyphKind::roundedRect, x, y, width, height, radius};
}
GlyphStep glyphEllipse(double x, double y, double width, double height) {
    return {GlyphKind::ellipse, x, y, width, height};
}
GlyphStep glyphArc(double centerX, double centerY, double radius, double startDegrees, double sweepDegrees) {
    return {GlyphKind::arc, centerX, centerY, radius, startDegrees, sweepDegrees};
}

// An open run of straight segments through the points.
void glyphPolyline(std::vector<GlyphStep>& steps, std::initializer_list<std::array<double, 2>> points) {
    // The first point becomes a move, so a call starts a new sub-path and never joins what was
    // drawn before. An empty list appends nothing. Steps pushed right after the call continue from
    // its last point.
    bool first = true;
    for (const auto& point : points) {
        steps.push_back(first ? glyphMove(point[0], point[1]) : glyphLine(point[0], point[1]));
        first = false;
    }
}

std::vector<GlyphDrawing> buildGlyphDrawings() {
    // One slot per case, addressed by the enumerator's numeric value. This relies on the
    // enumerators running from 0 without gaps and on glyphAllCases having an entry for each of
    // them.
    std::vector<GlyphDrawing> drawings(glyphAllCases.size());
    // Hands out references into the vector. They stay valid through the blocks below because the
    // vector is not resized after this point.
    const auto at = [&](Glyph glyph) -> GlyphDrawing& { return drawings[static_cast<std::size_t>(glyph)]; };

    {
        auto& steps = at(Glyph::startSpark).steps;
        glyphPolyline(
            steps,
            {{12, 4.2}, {13.7, 9.9}, {19.2, 12}, {13.7, 14.1}, {12, 19.8}, {10.3, 14.1}, {4.8, 12}, {10.3, 9.9}});
        // Has to come before the next polyline, since closing applies to the current sub-path: it
        // joins (10.3, 9.9) back to (12, 4.2). The two short strokes that follow cross at (6.2,
        // 5.4) as a plus sign.
        steps.push_back(glyphClose());
        glyphPolyline(steps, {{5.2, 5.4}, {7.2, 5.4}});
        glyphPolyline(steps, {{6.2, 4.4}, {6.2, 6.4}});
        // Dots are given by top-left corner and diameter, not by centre: {17.2, 5.2, 2.8} is
        // centred at (18.6, 6.6).
        at(Glyph::startSpark).dots = {{{17.2, 5.2, 2.8}, {5.2, 16, 2.4}}};
    }
    {
        auto& steps = at(Glyph::screenColor).steps;
        steps.push_back(glyphRect(3, 4.5, 18, 14, 2.5));
        // Angle 180 is the left side and the sweep runs clockwise on screen, so this half circle
        // goes from (8.4, 14.5) over the top at (12, 10.9) to (15.6, 14.5), resting on the line
        // drawn next.
        steps.push_back(glyphArc(12, 14.5, 3.6, 180, 180));
        glyphPolyline(steps, {{5.8, 14.5}, {18.2, 14.5}});
        glyphPolyline(steps, {{12, 6.8}, {12, 8.2}});
        glyphPolyline(steps, {{8.3, 8.9}, {9.3, 9.9}});
        glyphPolyline(steps, {{15.7, 8.9}, {14.7, 9.9}});
        at(Glyph::screenColor).dots = {{{17.4, 4.6, 3.1}, {5.8, 16.2, 2.4}}};
    }
    {
        auto& steps = at(Glyph::colorProfile).steps;
        steps.push_back(glyphRect(4.2, 4.4, 15.6, 15.2, 2.3));
        steps.push_back(glyphMove(7.2, 14.8));
        steps.push_back(glyphCurve(16.8, 9.2, 9.4, 9.2, 14.2, 15));
        glyphPolyline(steps, {{7.2, 8}, {9.6, 8}});
        glyphPolyline(steps, {{14.4, 16}, {16.8, 16}});
        at(Glyph::colorProfile).dots = {{{17.1, 5.1, 2.7}, {5, 15.9, 2.5}}};
    }
    {
        auto& steps = at(Glyph::sceneTiles).steps;
        steps.push_back(glyphRect(4.6, 4.8, 6.3, 6.3, 1.5));
        steps.push_back(glyphRect(13.1, 4.8, 6.3, 6.3, 1.5));
        steps.push_back(glyphRect(4.6, 13, 6.3, 6.3, 1.5));
        steps.push_back(glyphRect(13.1, 13, 6.3, 6.3, 1.5));
        at(Glyph::sceneTiles).dots = {{{17.5, 5.4, 2.4}, {5.3, 16, 2.5}}};
    }
    {
        auto& steps = at(Glyph::resolution).steps;
        steps.push_back(glyphRect(4, 5, 16, 11.8, 2));
        glyphPolyline(steps, {{8.2, 18.8}, {15.8, 18.8}});
        glyphPolyline(steps, {{12, 16.8}, {12, 18.8}});
        glyphPolyline(steps, {{7.3, 8.2}, {10.2, 8.2}});
        glyphPolyline(steps, {{13.8, 13.7}, {16.7, 13.7}});
        glyphPolyline(steps, {{7.4, 13.6}, {7.4, 10.6}});
        glyphPolyline(steps, {{16.6, 8.2}, {16.6, 11.2}});
        at(Glyph::resolution).dots = {{{17.3, 5, 2.6}, {5.4, 15.9, 2.4}}};
    }
    {
        auto& steps = at(Glyph::presets).steps;
        steps.push_back(glyphRect(7, 7.4, 12.6, 11.2, 2));
        glyphPolyline(steps, {{4.4, 13.8}, {4.4, 6.6}});
        // Continues the polyline above from its last point (4.4, 6.6), rounding the corner at
        // (4.4, 4.8). Nothing may be inserted between them, or the upper left edge of the rear
        // card breaks apart.
        steps.push_back(glyphQuad(6.2, 4.8, 4.4, 4.8));
        steps.push_back(glyphLine(15, 4.8));
        at(Glyph::presets).dots = {{{4.8, 5, 2.6}, {17.2, 16.2, 2.2}}};
    }
    {
        auto& steps = at(Glyph::monitorGroup).steps;
        steps.push_back(glyphRect(8.4, 8.4, 11.1, 8.4, 1.6));
        glyphPolyline(steps, {{4.5, 13.6}, {4.5, 6.7}});
        // Joined to the run above in the same way, as the visible edge of a second screen behind
        // the rectangle.
        steps.push_back(glyphQuad(6.1, 5.1, 4.5, 5.1));
        steps.push_back(glyphLine(15, 5.1));
        glyphPolyline(steps, {{14, 16.8}, {14, 18.5}});
        glyphPolyline(steps, {{11, 18.5}, {17, 18.5}});
        at(Glyph::monitorGroup).dots = {{{17.3, 4.7, 2.7}, {5.2, 16.5, 2.3}}};
    }
    {
        auto& steps = at(Glyph::hardwareDirect).steps;
        steps.push_back(glyphRect(4, 4, 16, 11, 2));
        glyphPolyline(steps, {{12, 15}, {12, 18}});
        glyphPolyline(steps, {{8.5, 18}, {15.5, 18}});
        glyphPolyline(steps, {{12.7, 6.4}, {9.6, 10.3}, {11.8, 10.3}, {11, 13.2}, {14.2, 9.3}, {12.1, 9.3}});
        steps.push_back(glyphClose());
        at(Glyph::hardwareDirect).dots = {{{5, 5, 2.6}, {17, 15.8, 2.6}}};
    }
    {
        auto& steps = at(Glyph::diagnostics).steps;
        steps.push_back(glyphRect(3.5, 5, 17, 13, 2));
        glyphPolyline(steps, {{6.4, 11.6}, {8.7, 11.6}, {10.2, 8.2}, {12.5, 14.4}, {14, 11.6}, {16.1, 11.6}});
        at(Glyph::diagnostics).dots = {{{17, 5, 2.8}, {5.4, 16.2, 2.2}}};
    }
    {
        auto& steps = at(Glyph::recovery).steps;
        glyphPolyline(steps, {{12, 3}, {19, 5.6}, {19, 10.5}});
        // The two curves mirror each other about x = 12 and meet at the bottom point (12, 19.1),
        // so a change to one needs the matching change in the other to keep the shield
        // symmetrical.
        steps.push_back(glyphCurve(12, 19.1, 19, 14.5, 16.1, 17.4));
        steps.push_back(glyphCurve(5, 10.5, 7.9, 17.4, 5, 14.5));
        steps.push_back(glyphLine(5, 5.6));
        steps.push_back(glyphClose());
        // From 0° back through 330° to 300°: a 60° arc that runs anticlockwise on screen.
        steps.push_back(glyphArc(12, 11.4, 2.9, 0, -60));
        // Forms the arrowhead at the end of the arc, which lies near (13.45, 8.89). Changing the
        // arc's radius or sweep means moving these points too.
        glyphPolyline(steps, {{14.5, 7}, {14.3, 9.2}, {12.2, 8.7}});
        at(Glyph::recovery).dots = {{{17, 5.3, 2.7}, {5.2, 15.8, 2.5}}};
    }
    {
        auto& steps = at(Glyph::appearance).steps;
        steps.push_back(glyphEllipse(5, 5, 14, 14));
        steps.push_back(glyphMove(12, 5));
        // Down on the right and back up on the left, from the circle's top to its bottom. The
        // control points at x = 16 and x = 8 pull the curves out only to x = 15 and x = 9.
        steps.push_back(glyphCurve(12, 19, 16, 8.2, 16, 15.8));
        steps.push_back(glyphCurve(12, 5, 8, 15.8, 8, 8.2));
        at(Glyph::appearance).dots = {{{17, 5, 2.7}, {5.1, 16, 2.5}}};
    }
    {
        auto& steps = at(Glyph::behavior).steps;
        // The radius 4.7 is half the height 9.4, which makes the ends full half circles.
        steps.push_back(glyphRect(4, 7.3, 16, 9.4, 4.7));
        steps.push_back(glyphEllipse(11.3, 9.1, 5.8, 5.8));
        glyphPolyline(steps, {{6.9, 12}, {9.3, 12}});
        at(Glyph::behavior).dots = {{{17.2, 5.2, 2.5}, {5.2, 15.8, 2.5}}};
    }
    {
        auto& steps = at(Glyph::automation).steps;
        steps.push_back(glyphEllipse(4.5, 4.5, 15, 15));
        // The middle point is the circle's centre, 4.5 + 15 / 2 = 12, where the two clock hands
        // meet.
        glyphPolyline(steps, {{12, 7.4}, {12, 12}, {15.5, 14}});
        at(Glyph::automation).dots = {{{17, 5.1, 2.6}, {5.2, 16, 2.4}}};
    }
    {
        auto& steps = at(Glyph::shortcuts).steps;
        steps.push_back(glyphRect(4.1, 6, 15.8, 12, 2));
        // Top-left corners of six small keys, in two rows of three, 3.8 apart across and 4 apart
        // down.
        for (const auto& key : std::initializer_list<std::array<double, 2>>{
                 {6.5, 9}, {10.3, 9}, {14.1, 9}, {6.5, 13}, {10.3, 13}, {14.1, 13}}) {
            steps.push_back(glyphRect(key[0], key[1], 2, 1.3, 0.45));
        }
        glyphPolyline(steps, {{8, 15.2}, {16, 15.2}});
        at(Glyph::shortcuts).dots = {{{17.1, 5, 2.5}, {5, 16.1, 2.4}}};
    }
    {
        auto& steps = at(Glyph::settingsImport).steps;
        glyphPolyline(steps, {{12, 4.2}, {12, 12.4}});
        glyphPolyline(steps, {{8.9, 9.3}, {12, 12.4}, {15.1, 9.3}});
        glyphPolyline(steps, {{5, 13.6}, {5, 18}});
        // Part of one unbroken run from (5, 13.6) down, across and up to (19, 13.6), with both
        // lower corners rounded by 1.6.
        steps.push_back(glyphQuad(6.6, 19.6, 5, 19.6));
        steps.push_back(glyphLine(17.4, 19.6));
        steps.push_back(glyphQuad(19, 18, 19, 19.6));
        steps.push_back(glyphLine(19, 13.6));
        at(Glyph::settingsImport).dots = {{{5.1, 5.1, 2.5}, {17.2, 15.9, 2.4}}};
    }
    {
        auto& steps = at(Glyph::statusPulse).steps;
        steps.push_back(glyphRect(4, 5.2, 16, 13.6, 2.2));
        glyphPolyline(steps, {{6.6, 12.2}, {8.8, 12.2}, {10, 9}, {12.4, 15.2}, {14, 11.2}, {15.3, 12.2}, {17.5, 12.2}});
        at(Glyph::statusPulse).dots = {{{17.2, 5.2, 2.6}, {5.3, 15.9, 2.4}}};
    }
    return drawings;
}

} // namespace

std::string rawValue(Glyph glyph) {
    return std::string(glyphRawValues.rawValue(glyph));
}

template <>
std::optional<Glyph> fromRawValue<Glyph>(std::string_view rawValue) {
    return glyphRawValues.fromRawValue(rawValue);
}

const GlyphDrawing& glyphDrawing(Glyph glyph) {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference. The language makes this initialisation happen once even with concurrent
    // first calls.
    static const std::vector<GlyphDrawing> drawings = buildGlyphDrawings();
    const auto index = static_cast<std::size_t>(glyph);
    // A number outside the enum, such as one cast from an integer, gets the first drawing,
    // startSpark, instead of reading past the end.
    return drawings[index < drawings.size() ? index : 0];
}

GlyphGrid glyphGrid(double x, double y, double width, double height) {
    // The finite checks are needed beside the size checks because NaN <= 0 is false and would get
    // through.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height) || width <= 0 ||
        height <= 0) {
        // Finite origin coordinates are kept and the others become 0, so the result holds no NaN
        // or infinity.
        return GlyphGrid{std::isfinite(x) ? x : 0, std::isfinite(y) ? y : 0, 0};
    }
    const double side = std::min(width, height);
    // For a rectangle at (10, 20) of 48 × 24 the side is 24, the origin (22, 20) and the unit 1,
    // so grid point (12, 12) lands on the rectangle's centre (34, 32).
    return GlyphGrid{x + width / 2 - side / 2, y + height / 2 - side / 2, side / 24};
}

} // namespace ulvo
