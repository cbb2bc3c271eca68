/*
 * Checks the glyph names, the drawings behind them and the placing of a drawing in a rectangle. A
 * glyph is found by its raw name, glyphDrawing gives its steps and dots on a grid of 24 by 24
 * units, and glyphGrid gives the origin and unit that map this grid onto a target area. The loops
 * over glyphAllCases apply the general rules to each listed glyph, and a few drawings are also
 * compared number by number.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Models/Components/Glyph.h"

namespace ulvo::test {
namespace {

TEST(GlyphTest, GlyphsAreFoundByTheirExactName) {
    for (const auto glyph : glyphAllCases) {
        EXPECT_EQ(fromRawValue<Glyph>(rawValue(glyph)), glyph) << rawValue(glyph);
    }
    EXPECT_EQ(fromRawValue<Glyph>("statusPulse"), Glyph::statusPulse);
    // Each string is close to a real name but differs in case, in a space or by being empty.
    // Lookup must return nullopt and not the nearest match.
    for (const char* unknown : {"StatusPulse", "statuspulse", "statusPulsE", "", "status Pulse"}) {
        EXPECT_EQ(fromRawValue<Glyph>(unknown), std::nullopt) << unknown;
    }
}

TEST(GlyphTest, EveryDrawingStaysOnTheGridAndStartsWithASubPath) {
    using Kind = GlyphStep::Kind;
    for (const auto glyph : glyphAllCases) {
        const auto& drawing = glyphDrawing(glyph);
        ASSERT_FALSE(drawing.steps.empty()) << rawValue(glyph);
        const auto first = drawing.steps.front().kind;
        EXPECT_TRUE(first == Kind::move || first == Kind::roundedRect || first == Kind::ellipse || first == Kind::arc)
            << rawValue(glyph) << " must not draw from an undefined point";
        for (const auto& step : drawing.steps) {
            // Only x1 and y1 are held to the grid, since the remaining numbers of a step can be a
            // radius or an angle. An arc's sweep may even be negative, as in the recovery glyph
            // below.
            for (const double coordinate : {step.x1, step.y1}) {
                EXPECT_GE(coordinate, 0) << rawValue(glyph);
                EXPECT_LE(coordinate, 24) << rawValue(glyph);
            }
        }
        for (const auto& dot : drawing.dots) {
            EXPECT_GT(dot.diameter, 0) << rawValue(glyph);
            // The diameter is added to x and y, so these are the dot's upper left corner and not
            // its centre. The screenColor dot spans 17.4 to 20.5 across.
            EXPECT_LE(dot.x + dot.diameter, 24) << rawValue(glyph);
            EXPECT_LE(dot.y + dot.diameter, 24) << rawValue(glyph);
        }
    }
    // Spot checks against the drawings' definitions.
    const auto& screen = glyphDrawing(Glyph::screenColor);
    EXPECT_EQ(screen.steps[0], (GlyphStep{Kind::roundedRect, 3, 4.5, 18, 14, 2.5}));
    // The last two numbers are the start angle and the sweep: from 180° through another 180°, not
    // from 180° to 180°.
    EXPECT_EQ(screen.steps[1], (GlyphStep{Kind::arc, 12, 14.5, 3.6, 180, 180})) << "the upper half";
    EXPECT_EQ(screen.dots[0], (GlyphDot{17.4, 4.6, 3.1}));
    const auto& recovery = glyphDrawing(Glyph::recovery);
    const auto arc = std::find_if(recovery.steps.begin(), recovery.steps.end(),
                                  [](const GlyphStep& step) { return step.kind == Kind::arc; });
    // Stops the test when no arc is found, because the next line dereferences the iterator.
    ASSERT_NE(arc, recovery.steps.end());
    EXPECT_EQ(*arc, (GlyphStep{Kind::arc, 12, 11.4, 2.9, 0, -60})) << "0° back through 330° to 300°";
    const auto& shortcuts = glyphDrawing(Glyph::shortcuts);
    EXPECT_EQ(std::count_if(shortcuts.steps.begin(), shortcuts.steps.end(),
                            [](const GlyphStep& step) { return step.kind == Kind::roundedRect; }),
              7)
        << "a keyboard and six keys";
}

// The unit is the shorter side divided by 24, and the spare length of the longer side is split
// evenly. For 48 by 30 the unit is 30 / 24 = 1.25 and the origin moves right by (48 - 30) / 2 = 9.
// A zero, negative or NaN side gives unit 0 and leaves the origin where it was, without centring.
TEST(GlyphTest, TheGridFillsTheLargestCentredSquare) {
    struct GlyphGridCase {
        double x, y, width, height;
        GlyphGrid expected;
    };
    const GlyphGridCase cases[] = {
        {0, 0, 24, 24, {0, 0, 1}},
        {0, 0, 48, 30, {9, 0, 1.25}},       // centred horizontally
        {10, 20, 30, 48, {10, 29, 1.25}},   // centred vertically
        {0, 0, 16.32, 16.32, {0, 0, 0.68}}, // an icon of 24 after its 0.16 inset
        {5, 5, 0, 10, {5, 5, 0}},
        {5, 5, -3, 10, {5, 5, 0}},
        {0, 0, std::numeric_limits<double>::quiet_NaN(), 10, {0, 0, 0}},
    };
    for (const auto& testCase : cases) {
        const auto grid = glyphGrid(testCase.x, testCase.y, testCase.width, testCase.height);
        EXPECT_NEAR(grid.originX, testCase.expected.originX, 1e-9) << testCase.width << "x" << testCase.height;
        EXPECT_NEAR(grid.originY, testCase.expected.originY, 1e-9) << testCase.width << "x" << testCase.height;
        EXPECT_NEAR(grid.unit, testCase.expected.unit, 1e-9) << testCase.width << "x" << testCase.height;
    }
}

} // namespace
} // namespace ulvo::test
