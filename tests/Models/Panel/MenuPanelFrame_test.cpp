/*
 * These tests pin the menu panel's size: width and height cap come from the text size, and the
 * final height is content plus footer, held under a limit. That limit is the cap, lowered to the
 * screen's visible height less 96 where this is smaller, though not below 420.
 */
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "Models/Panel/MenuPanelFrame.h"

namespace ulvo {
namespace {

TEST(MenuPanelFrame, WidthAndCapFollowTheTextSize) {
    struct Case {
        TextSize size;
        MenuPanelSize expected;
    };
    const std::vector<Case> cases{{TextSize::standard, {320, 520}},
                                  {TextSize::large, {350, 580}},
                                  {TextSize::extraLarge, {390, 660}},
                                  {TextSize::veryLarge, {440, 740}}};
    for (const auto& c : cases) EXPECT_EQ(menuPanelSize(c.size), c.expected) << rawValue(c.size);
}

TEST(MenuPanelFrame, HeightFitsContentWithinTheCapAndTheScreen) {
    struct Case {
        const char* why;
        TextSize size;
        std::optional<double> visible;
        double content;
        double footer;
        double expected;
    };
    // At veryLarge with 700 visible, the limit is the smaller of 740 and 700 - 96 = 604, and 900 +
    // 56 is cut to it. The 420 bounds the limit and not the result, so 200 + 50 gives a panel of
    // 250. A content or footer of zero counts as unmeasured and yields the full limit.
    const std::vector<Case> cases{
        {"not measured yet: the cap", TextSize::standard, 1000, 0, 0, 520},
        {"only the content measured: still the cap", TextSize::standard, 1000, 300, 0, 520},
        {"measured: content plus footer", TextSize::standard, 1000, 300, 56, 356},
        {"taller content: the cap, content scrolls", TextSize::standard, 1000, 900, 56, 520},
        {"small screen: its height less 96", TextSize::veryLarge, 700, 900, 56, 604},
        {"visible 500: the floor of 420, not 404", TextSize::standard, 500, 900, 56, 420},
        {"visible 500 before measuring", TextSize::standard, 500, 0, 0, 420},
        {"no screen: larger of cap - 96 and 420", TextSize::veryLarge, std::nullopt, 900, 56, 644},
        {"no screen, standard: the floor", TextSize::standard, std::nullopt, 900, 56, 424},
        {"no screen, small content", TextSize::standard, std::nullopt, 200, 50, 250},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(menuPanelHeight(c.size, c.visible, c.content, c.footer), c.expected) << c.why;
    }
}

} // namespace
} // namespace ulvo
