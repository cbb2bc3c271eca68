/*
 * Checks the marker drawing rules without drawing: which shape and label belong to a status, and
 * the numbers that place the shapes. Ring and bar grow with the marker but stop at lower limits,
 * and the square for a shape is centred in the given rectangle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Models/Components/StatusMarkerShape.h"

namespace ulvo::test {
namespace {

TEST(StatusMarkerShapeTest, EachStatusHasItsShapeAndSpokenLabel) {
    using M = StatusMarker;
    using Shape = StatusMarkerShape;
    struct StatusMarkerCase {
        M marker;
        const char* raw;
        Shape shape;
        const char* korean;
        const char* english;
    };
    const StatusMarkerCase cases[] = {
        {M::confirmed, "confirmed", Shape::disc, "확인됨", "Confirmed"},
        {M::unchecked, "unchecked", Shape::halfDisc, "미확인", "Unchecked"},
        {M::unsupported, "unsupported", Shape::bar, "미지원", "Unsupported"},
        {M::needsAttention, "needsAttention", Shape::triangle, "주의 필요", "Needs attention"},
        {M::irreversible, "irreversible", Shape::octagon, "되돌릴 수 없음", "Irreversible"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(markerShape(testCase.marker), testCase.shape) << testCase.raw;
        EXPECT_EQ(accessibilityLabel(testCase.marker, Language::korean), testCase.korean);
        EXPECT_EQ(accessibilityLabel(testCase.marker, Language::english), testCase.english);
    }
}

TEST(StatusMarkerShapeTest, RingAndBarKeepAMinimumAndRadiiNeverGoBelowZero) {
    struct HalfDiscCase {
        double side;
        HalfDiscGeometry expected;
    };
    // At side 20 the ring is 0.14 * 20 = 2.8 wide and the outer radius lies half a ring inside the
    // edge, at 10 - 1.4 = 8.6. Half a ring further in is the half disc at 7.2, a full ring further
    // in the inner radius at 5.8. At side 6 the ring would be 0.84 and is held at 1. NaN must end
    // in the same result as 0.
    const HalfDiscCase cases[] = {
        {20, {2.8, 8.6, 5.8, 7.2}},
        {1 / 0.14, {1, 1 / 0.14 / 2 - 0.5, 1 / 0.14 / 2 - 1.5, 1 / 0.14 / 2 - 1}}, // the last size with a 1-point ring
        {6, {1, 2.5, 1.5, 2}},
        // Too small for its ring: radii stop at 0 instead of turning the circles inside out.
        {2, {1, 0.5, 0, 0}},
        {0.5, {1, 0, 0, 0}},
        {0, {1, 0, 0, 0}},
        {-4, {1, 0, 0, 0}},
        {std::numeric_limits<double>::quiet_NaN(), {1, 0, 0, 0}},
    };
    for (const auto& testCase : cases) {
        const auto geometry = halfDiscGeometry(testCase.side);
        EXPECT_NEAR(geometry.ringWidth, testCase.expected.ringWidth, 1e-9) << testCase.side;
        EXPECT_NEAR(geometry.outerRadius, testCase.expected.outerRadius, 1e-9) << testCase.side;
        EXPECT_NEAR(geometry.innerRadius, testCase.expected.innerRadius, 1e-9) << testCase.side;
        EXPECT_NEAR(geometry.halfDiscRadius, testCase.expected.halfDiscRadius, 1e-9) << testCase.side;
    }
    // A fifth of the side, but at least 1.5: the two rules meet at 7.5.
    EXPECT_DOUBLE_EQ(markerBarHeight(7.5), 1.5);
    EXPECT_DOUBLE_EQ(markerBarHeight(5), 1.5);
    EXPECT_DOUBLE_EQ(markerBarHeight(20), 4);
}

TEST(StatusMarkerShapeTest, ShapesUseTheCentredSquareAndTheOctagonSitsFlat) {
    // The shorter side sets the size and the spare length is split: in the second case 16 - 10 = 6
    // moves the square down by 3, from y = 2 to 5.
    EXPECT_EQ(markerSquare(0, 0, 30, 10), (MarkerSquare{10, 0, 10}));
    EXPECT_EQ(markerSquare(4, 2, 10, 16), (MarkerSquare{4, 5, 10}));
    EXPECT_EQ(markerSquare(0, 0, -5, 10).side, 0);

    const auto vertices = octagonVertices(MarkerSquare{0, 0, 20});
    const double r = 10;
    // The factors are the cosine and sine of 22.5 degrees; that half step is what lays the edges
    // flat. y grows downwards, so vertex 0 is the upper one on the right and the numbers run
    // clockwise.
    EXPECT_NEAR(vertices[0].x, 10 + 0.92388 * r, 1e-4);
    EXPECT_NEAR(vertices[0].y, 10 - 0.38268 * r, 1e-4);
    EXPECT_NEAR(vertices[6].x, 10 - 0.38268 * r, 1e-4);
    EXPECT_NEAR(vertices[6].y, 10 - 0.92388 * r, 1e-4);
    EXPECT_NEAR(vertices[0].x, vertices[1].x, 1e-9) << "right edge vertical";
    EXPECT_NEAR(vertices[4].x, vertices[5].x, 1e-9) << "left edge vertical";
    EXPECT_NEAR(vertices[6].y, vertices[7].y, 1e-9) << "top edge horizontal";
    EXPECT_NEAR(vertices[2].y, vertices[3].y, 1e-9) << "bottom edge horizontal";
}

} // namespace
} // namespace ulvo::test
