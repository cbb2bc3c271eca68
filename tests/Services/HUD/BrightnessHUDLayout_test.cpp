/*
 * Checks the geometry of the card: where it sits in a visible frame, and which screen is chosen
 * for it. The layout functions are called directly with plain rectangles and points, without a
 * window or a display. The y axis grows downwards, so the bottom edge of a frame is y plus height.
 */
#include "Services/HUD/BrightnessHUDLayout.h"

#include <limits>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

// Uses one rectangle as both the full and the visible frame, so screens made here cannot show
// which of the two a function reads.
BrightnessHUDScreen screen(std::optional<DisplayID> number, DisplayRect frame, bool isMain = false) {
    return {number, frame, frame, isMain};
}

TEST(BrightnessHUDLayoutTest, CardSitsCentredAboveTheBottomOfTheVisibleFrame) {
    struct Case {
        DisplayRect visible;
        DisplayRect expected;
    };
    // The card is 280 by 132. For the second row x is (1920 - 280) / 2 = 820 and y is 1200 - 100 -
    // 132 = 968. In the last row the bottom edge is -1080 + 1056 = -24 and the lift 1056 / 12 =
    // 88, so y is -24 - 88 - 132 = -244.
    const Case cases[] = {
        // Lift 480 / 12 = 40, raised to 48.
        {{0, 0, 640, 480}, {180, 300, 280, 132}},
        // Lift 100: a twelfth of the height.
        {{0, 0, 1920, 1200}, {820, 968, 280, 132}},
        // Lift 150, lowered to 120.
        {{0, 0, 2880, 1800}, {1300, 1548, 280, 132}},
        // A screen left of and above the main one, with a visible frame below a top panel.
        {{-1920, -1080, 1920, 1056}, {-1100, -244, 280, 132}},
    };
    for (const auto& c : cases) {
        const auto frame = BrightnessHUDLayout::frame(c.visible);
        ASSERT_TRUE(frame) << c.visible.height;
        EXPECT_EQ(*frame, c.expected) << c.visible.height;
    }
}

TEST(BrightnessHUDLayoutTest, BottomGapFollowsTheVisibleHeight) {
    struct Case {
        double height;
        double gap;
    };
    // Heights 576 and 1440 are where a twelfth equals the limits 48 and 120. A height of zero
    // still gets the smallest lift, and a frame.
    const Case cases[] = {{480, 48}, {576, 48}, {600, 50}, {1200, 100}, {1440, 120}, {1800, 120}, {0, 48}};
    for (const auto& c : cases) {
        const DisplayRect visible{0, 25, 1000, c.height};
        const auto frame = BrightnessHUDLayout::frame(visible);
        ASSERT_TRUE(frame);
        EXPECT_DOUBLE_EQ(visible.y + visible.height - (frame->y + frame->height), c.gap) << c.height;
        EXPECT_DOUBLE_EQ(BrightnessHUDLayout::lift(c.height), c.gap) << c.height;
    }
}

TEST(BrightnessHUDLayoutTest, FrameIsMadeIntegralOutwards) {
    // Centre 500.25 - 140 = 360.25; bottom 25 + 1000.5 - 83.375 = 942.125.
    const auto frame = BrightnessHUDLayout::frame({0.5, 25, 999.5, 1000.5});
    ASSERT_TRUE(frame);
    // The left edge 360.25 goes down to 360 and the right edge 640.25 up to 641, so the width is
    // 281. The top 810.125 goes to 810 and the bottom to 943, so the height is 133.
    EXPECT_EQ(*frame, (DisplayRect{360, 810, 281, 133}));
}

TEST(BrightnessHUDLayoutTest, VisibleFrameThatIsNotFiniteGivesNoFrame) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(BrightnessHUDLayout::frame({nan, 0, 100, 100}), std::nullopt);
    EXPECT_EQ(BrightnessHUDLayout::frame({0, 0, 100, std::numeric_limits<double>::infinity()}), std::nullopt);
}

TEST(BrightnessHUDLayoutTest, TargetScreenPrefersTheDisplayThenThePointerThenMainThenFirst) {
    // The main screen is at index 2, so falling back to main cannot be mistaken for taking the
    // first. Index 0 has no display number and can be reached through the pointer.
    const std::vector<BrightnessHUDScreen> screens{
        screen(std::nullopt, {-1920, 0, 1920, 1080}),
        screen(3, {2560, 0, 1920, 1080}),
        screen(1, {0, 0, 2560, 1440}, true),
        screen(2, {0, 1440, 2560, 1440}),
    };
    struct Case {
        const char* name;
        std::vector<BrightnessHUDScreen> screens;
        std::optional<DisplayID> display;
        std::optional<DisplayPoint> mouse;
        // Counts within the list of the same case, which for the row without a main screen is a
        // shorter one.
        std::optional<std::size_t> expected; // index into `screens`
    };
    const Case cases[] = {
        {"the display's own screen", screens, 2, DisplayPoint{3000, 10}, 3},
        {"no display number: under the pointer", screens, std::nullopt, DisplayPoint{3000, 10}, 1},
        {"unknown display number: under the pointer", screens, 9, DisplayPoint{-10, 10}, 0},
        {"pointer on no screen: main", screens, std::nullopt, DisplayPoint{9000, 9000}, 2},
        {"no pointer location: main", screens, 9, std::nullopt, 2},
        {"no main: first", {screens[1], screens[3]}, std::nullopt, DisplayPoint{9000, 9000}, 0},
        {"no screens", {}, 1, DisplayPoint{0, 0}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto chosen = BrightnessHUDLayout::targetScreen(c.screens, c.display, c.mouse);
        ASSERT_EQ(chosen.has_value(), c.expected.has_value()) << c.name;
        if (chosen) {
            EXPECT_EQ(*chosen, c.screens[*c.expected]) << c.name;
        }
    }
}

} // namespace
} // namespace ulvo
