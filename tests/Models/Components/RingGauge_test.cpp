#include <cmath>
#include <numbers>
#include <optional>

#include <gtest/gtest.h>

#include "Models/Components/RingGaugeGeometry.h"
#include "Models/Components/RingGaugeInteraction.h"
#include "Support/NonFiniteNumbers.h"

namespace ulvo {
namespace {

namespace Geometry = RingGaugeGeometry;
using GaugePoint = RingGaugePoint;

// A point at `degrees` (0 right, 90 down) and distance 50 from `center`.
GaugePoint ringPointAt(GaugePoint center, double degrees) {
    const double radians = degrees * std::numbers::pi / 180;
    return {center.x + 50 * std::cos(radians), center.y + 50 * std::sin(radians)};
}

TEST(RingGaugeGeometryTest, PointsMapAlongTheArcAndTheGapSnapsToTheNearerEnd) {
    const GaugePoint center{100, 80};
    struct Case {
        double degrees;
        double fraction;
    };
    const Case cases[] = {
        {135, 0},           // lower-left start of the arc
        {180, 45.0 / 270},  // left
        {270, 135.0 / 270}, // top: half way
        {0, 225.0 / 270},   // right
        {45, 1},            // lower-right end
        {60, 1},            // gap, right of straight down
        {89.9, 1},
        {90, 0},  // straight down belongs to the low end
        {120, 0}, // gap, left of straight down
        {136, 1.0 / 270},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.degrees);
        EXPECT_NEAR(Geometry::fraction(ringPointAt(center, testCase.degrees), center), testCase.fraction, 1e-9);
    }
    EXPECT_NEAR(Geometry::fraction(center, center), 225.0 / 270, 1e-12) << "the centre itself";
}

TEST(RingGaugeGeometryTest, ValuesAndFractionsClampAndAnEmptyRangeStaysAtItsBound) {
    EXPECT_DOUBLE_EQ(Geometry::value(0.5, 0.1, 1.5), 0.8);
    EXPECT_DOUBLE_EQ(Geometry::value(1.7, 0.1, 1.5), 1.5);
    EXPECT_DOUBLE_EQ(Geometry::value(-2, 0.1, 1.5), 0.1);
    EXPECT_DOUBLE_EQ(Geometry::value(0.5, 0.4, 0.4), 0.4);
    EXPECT_DOUBLE_EQ(Geometry::value(test::notANumber, 0.1, 1.5), 0.1);

    EXPECT_DOUBLE_EQ(Geometry::fraction(0.8, 0.1, 1.5), 0.5);
    EXPECT_DOUBLE_EQ(Geometry::fraction(2.0, 0.1, 1.5), 1) << "a value above the range shows a full arc";
    EXPECT_DOUBLE_EQ(Geometry::fraction(0.0, 0.1, 1.5), 0);
    EXPECT_DOUBLE_EQ(Geometry::fraction(0.4, 0.4, 0.4), 0);

    // A key step from outside the range lands inside it, so from above both directions may give
    // the upper bound.
    EXPECT_DOUBLE_EQ(Geometry::steppedValue(2.0, 0.05, 0.1, 1.5), 1.5);
    EXPECT_DOUBLE_EQ(Geometry::steppedValue(2.0, -0.05, 0.1, 1.5), 1.5);
    EXPECT_DOUBLE_EQ(Geometry::steppedValue(0.4, 0.05, 0.4, 0.4), 0.4);
}

TEST(RingGaugeGeometryTest, TheStackFitsTheAreaAndTheRingFitsTheStack) {
    struct Case {
        double width, height;
        RingGaugeRect stack;
    };
    const Case cases[] = {
        {600, 310, {0, (310 - 320 / 1.15) / 2, 320, 320 / 1.15}}, // wide area: 320 wide at the leading edge
        {200, 310, {0, (310 - 200 / 1.15) / 2, 200, 200 / 1.15}}, // narrow area: as wide as the area
        {600, 100, {0, 0, 115, 100}},                             // low area: as high as the area
    };
    for (const auto& testCase : cases) {
        const auto stack = Geometry::stackRect(testCase.width, testCase.height);
        EXPECT_NEAR(stack.x, testCase.stack.x, 1e-9);
        EXPECT_NEAR(stack.y, testCase.stack.y, 1e-9);
        EXPECT_NEAR(stack.width, testCase.stack.width, 1e-9);
        EXPECT_NEAR(stack.height, testCase.stack.height, 1e-9);
    }

    // The ring of a 320-wide stack: D = H − 36, centred horizontally, 2 points from the top.
    const double stackHeight = 320 / 1.15;
    const auto half = RingGaugeLayout::make(320, stackHeight, 12, 0.5);
    EXPECT_NEAR(half.diameter, stackHeight - 36, 1e-9);
    EXPECT_NEAR(half.center.x, 160, 1e-9);
    EXPECT_NEAR(half.center.y, (stackHeight - 36) / 2 + 2, 1e-9);
    EXPECT_NEAR(half.radius, (stackHeight - 36) / 2 - 6 - 6, 1e-9);
    EXPECT_NEAR(half.valueAngleDegrees, 270, 1e-9);
    EXPECT_NEAR(half.handleCenter.x, half.center.x, 1e-9) << "half way is straight up";
    EXPECT_NEAR(half.handleCenter.y, half.center.y - half.radius, 1e-9);
    EXPECT_NEAR(half.lowLabelCenter.x, half.center.x - (half.radius + 22) * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(half.highLabelCenter.x, half.center.x + (half.radius + 22) * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(half.highLabelCenter.y, half.lowLabelCenter.y, 1e-9);
    // The handle drawn for a fraction lies where the pointer selects that fraction.
    EXPECT_NEAR(Geometry::fraction(half.handleCenter, half.center), 0.5, 1e-9);

    // A narrow stack limits the ring to its width; tiny sizes never give a radius below 1.
    EXPECT_NEAR(RingGaugeLayout::make(100, 300, 12, 0).diameter, 100, 1e-9);
    const auto tiny = RingGaugeLayout::make(10, 20, 30, 0);
    EXPECT_DOUBLE_EQ(tiny.diameter, 1);
    EXPECT_DOUBLE_EQ(tiny.radius, 1);
    EXPECT_DOUBLE_EQ(tiny.valueAngleDegrees, 135);
}

TEST(RingGaugeInteractionTest, ADragPreviewsAndWritesOnceAtReleaseWithTheSameMapping) {
    const GaugePoint center{160, 121};
    RingGaugeInteraction gauge;
    gauge.press(ringPointAt(center, 270));
    EXPECT_EQ(gauge.move({center.x + 3, center.y - 50 + 3}, center, 0, 1), RingGaugeEffect{})
        << "less than 6 points from the press is not a drag";
    EXPECT_FALSE(gauge.isDragging());

    const auto first = gauge.move(ringPointAt(center, 180), center, 0.1, 1.5);
    ASSERT_TRUE(first.preview.has_value());
    EXPECT_NEAR(*first.preview, 0.1 + 1.4 * 45 / 270, 1e-9);
    EXPECT_EQ(first.commit, std::nullopt);
    EXPECT_DOUBLE_EQ(gauge.shownValue(0.9), *first.preview);
    // Once recognised, small moves preview too.
    EXPECT_TRUE(gauge.move(ringPointAt(center, 181), center, 0.1, 1.5).preview.has_value());

    // A key press during the drag writes from the committed value; the drag keeps showing.
    const auto key = RingGaugeInteraction::step(RingGaugeInteraction::Direction::left, 0.9, 0.05, 0.1, 1.5);
    EXPECT_EQ(key, (RingGaugeEffect{std::nullopt, 0.85}));
    EXPECT_TRUE(gauge.isDragging());

    const auto released = gauge.release(ringPointAt(center, 0), center, 0.1, 1.5);
    EXPECT_EQ(released.preview, std::nullopt) << "no preview on release";
    ASSERT_TRUE(released.commit.has_value());
    EXPECT_NEAR(*released.commit, 0.1 + 1.4 * 225 / 270, 1e-9);
    EXPECT_FALSE(gauge.isDragging());
    EXPECT_EQ(gauge.disappear(0.9), RingGaugeEffect{}) << "nothing to drop after the release";

    // A click without travel writes nothing.
    gauge.press(center);
    EXPECT_EQ(gauge.release(center, center, 0.1, 1.5), RingGaugeEffect{});
}

TEST(RingGaugeInteractionTest, LeavingMidDragPreviewsTheCommittedValueOnce) {
    const GaugePoint center{100, 100};
    RingGaugeInteraction gauge;
    gauge.press(ringPointAt(center, 200));
    ASSERT_TRUE(gauge.move(ringPointAt(center, 300), center, 0, 1).preview.has_value());
    EXPECT_EQ(gauge.disappear(0.25), (RingGaugeEffect{0.25, std::nullopt}));
    EXPECT_EQ(gauge.disappear(0.25), RingGaugeEffect{});
    EXPECT_EQ(gauge.release(ringPointAt(center, 300), center, 0, 1), RingGaugeEffect{})
        << "a release after the gauge left writes nothing";

    // An empty range: every drag writes the bound.
    gauge.press(ringPointAt(center, 135));
    ASSERT_TRUE(gauge.move(ringPointAt(center, 300), center, 0.4, 0.4).preview.has_value());
    EXPECT_EQ(gauge.release(ringPointAt(center, 300), center, 0.4, 0.4).commit, 0.4);
}

} // namespace
} // namespace ulvo
