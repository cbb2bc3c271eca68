/*
 * Checks the drawing and pointer arithmetic of a curve graph: background bars, grid, curve,
 * control point and drag handling. View coordinates grow downwards while curve output grows
 * upwards, so conversions flip the vertical axis. Pointer locations become curve points held
 * within 0.08 to 0.92. The drag tracker needs a press before a move or release, and passes on such
 * a point only once the press has turned into a drag.
 */
#include <cmath>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "Models/MainWindow/Adjust/RGBCurveGraphGeometry.h"

namespace ulvo {
namespace {

namespace Graph = RGBCurveGraphGeometry;

TEST(RGBCurveGraphGeometry, HistogramBarsShareTheWidthWithMinimumSizes) {
    const auto& bars = Graph::decorativeHistogram();
    ASSERT_EQ(bars.size(), 16u);
    const auto wide = Graph::histogramBars(300, 166, bars);
    ASSERT_EQ(wide.size(), 16u);
    // A gap of 2 on both sides of each of 16 bars makes 17 gaps: (300 - 34) / 16 = 16.625.
    EXPECT_DOUBLE_EQ(wide[0].width, 16.625);
    EXPECT_DOUBLE_EQ(wide[0].x, 2);
    EXPECT_DOUBLE_EQ(wide[1].x, 2 + 18.625);
    EXPECT_DOUBLE_EQ(wide.back().x + wide.back().width, 298);
    EXPECT_NEAR(wide[0].height, 16.6, 1e-9);
    EXPECT_NEAR(wide[2].height, 91.3, 1e-9);
    EXPECT_DOUBLE_EQ(wide[2].y + wide[2].height, 166); // standing on the bottom edge

    // 0.01 * 166 is only 1.66, so the minimum height of 8 applies.
    EXPECT_DOUBLE_EQ(Graph::histogramBars(300, 166, {0.01})[0].height, 8);
    const auto narrow = Graph::histogramBars(30, 166, bars);
    // (30 - 34) / 16 would be negative, so the minimum width of 3 applies and the bars overflow: 2
    // + 15 * 5 + 3 = 80.
    EXPECT_DOUBLE_EQ(narrow[0].width, 3);
    EXPECT_DOUBLE_EQ(narrow.back().x + narrow.back().width, 80); // past the right edge
    EXPECT_TRUE(Graph::histogramBars(300, 166, {}).empty());
}

TEST(RGBCurveGraphGeometry, GridCurveAndControlPoint) {
    const auto grid = Graph::grid(200, 100);
    // Three quarter positions, each giving a vertical line followed by a horizontal one.
    ASSERT_EQ(grid.size(), 6u);
    EXPECT_EQ(grid[0], (Graph::Line{{50, 0}, {50, 100}}));
    EXPECT_EQ(grid[1], (Graph::Line{{0, 25}, {200, 25}}));
    EXPECT_EQ(grid[5], (Graph::Line{{0, 75}, {200, 75}}));

    const auto straight = Graph::curve(200, 100, 1);
    ASSERT_EQ(straight.size(), 49u);
    // The output stays within 0.001 to 0.999, so the curve stops just short of the bottom and top
    // edges.
    EXPECT_NEAR(straight.front().y, 0.999 * 100, 1e-9);
    EXPECT_NEAR(straight.back().y, 0.001 * 100, 1e-9);
    EXPECT_DOUBLE_EQ(straight.back().x, 200);
    // Gamma 2.5 bulges towards the top-left: above the straight line in the middle.
    EXPECT_LT(Graph::curve(200, 100, 2.5)[24].y, straight[24].y);

    const auto point = Graph::currentPoint(200, 100, 0.5, 1);
    EXPECT_DOUBLE_EQ(point.x, 100);
    EXPECT_NEAR(point.y, 50, 1e-9);
}

TEST(RGBCurveGraphGeometry, LocationsAndStepsAreClampedToTheAllowedSquare) {
    struct Case {
        Graph::Point location;
        double width;
        double height;
        Graph::CurvePoint expected;
    };
    const std::vector<Case> cases{
        {{150, 83}, 300, 166, {0.5, 0.5}},
        {{-40, -40}, 300, 166, {0.08, 0.92}},
        {{900, 900}, 300, 166, {0.92, 0.08}},
        {{0.5, 0.5}, 0, 0, {0.5, 0.5}}, // a collapsed view never divides by zero
    };
    for (const auto& c : cases) {
        const auto point = Graph::pointForLocation(c.location, c.width, c.height);
        EXPECT_NEAR(point.input, c.expected.input, 1e-12);
        EXPECT_NEAR(point.output, c.expected.output, 1e-12);
    }
    // Exact equality: the step stops on the limit itself.
    EXPECT_EQ(Graph::nudgedPoint(0.92, 1, 0.02, 0).input, 0.92);
    EXPECT_NEAR(Graph::nudgedPoint(0.5, 1, 0, 0.02).output, 0.52, 1e-12);
    EXPECT_EQ(Graph::accessibilityValue(0.5, 1, "curve"), "X 50, Y 50, curve 1.00");
}

TEST(RGBCurveDragTracker, APressBecomesADragOnlyAfterEightPoints) {
    RGBCurveDragTracker tracker;
    tracker.press({100, 100});
    EXPECT_FALSE(tracker.move({105, 105}, 300, 166)); // 7.07 points
    EXPECT_FALSE(tracker.isDragging());
    EXPECT_FALSE(tracker.release({105, 105}, 300, 166)); // a click neither previews nor commits

    tracker.press({100, 100});
    // Exactly 8 points from the press already counts as a drag.
    const auto moved = tracker.move({108, 100}, 300, 166);
    ASSERT_TRUE(moved);
    EXPECT_NEAR(moved->input, 108.0 / 300, 1e-12);
    // Once dragging, small moves keep reporting.
    EXPECT_TRUE(tracker.move({109, 100}, 300, 166));
    const auto committed = tracker.release({400, -20}, 300, 166);
    ASSERT_TRUE(committed);
    EXPECT_EQ(*committed, (Graph::CurvePoint{0.92, 0.92}));
    EXPECT_FALSE(tracker.isDragging());
    // The release above ended the gesture, so a second one has nothing to commit.
    EXPECT_FALSE(tracker.release({400, -20}, 300, 166));

    // A release far from the press ends a drag even without a move event in between.
    tracker.press({10, 10});
    EXPECT_TRUE(tracker.release({60, 10}, 300, 166));
}

} // namespace
} // namespace ulvo
