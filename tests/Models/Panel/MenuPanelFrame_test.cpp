#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "Models/Panel/MenuPanelFrame.h"

namespace ulvo {
namespace {

TEST(MenuPanelFrame, WidthAndCapFollowTheTextSize) {
    struct Case {
        QuillaneTextSize size;
        MenuPanelSize expected;
    };
    const std::vector<Case> cases{{QuillaneTextSize::standard, {320, 520}},
                                  {QuillaneTextSize::large, {350, 580}},
                                  {QuillaneTextSize::extraLarge, {390, 660}},
                                  {QuillaneTextSize::veryLarge, {440, 740}}};
    for (const auto& c : cases) EXPECT_EQ(menuPanelSize(c.size), c.expected) << rawValue(c.size);
}

TEST(MenuPanelFrame, HeightFitsContentWithinTheCapAndTheScreen) {
    struct Case {
        const char* why;
        QuillaneTextSize size;
        std::optional<double> visible;
        double content;
        double footer;
        double expected;
    };
    const std::vector<Case> cases{
        {"not measured yet: the cap", QuillaneTextSize::standard, 1000, 0, 0, 520},
        {"only the content measured: still the cap", QuillaneTextSize::standard, 1000, 300, 0, 520},
        {"measured: content plus footer", QuillaneTextSize::standard, 1000, 300, 56, 356},
        {"taller content: the cap, content scrolls", QuillaneTextSize::standard, 1000, 900, 56, 520},
        {"small screen: its height less 96", QuillaneTextSize::veryLarge, 700, 900, 56, 604},
        {"visible 500: the floor of 420, not 404", QuillaneTextSize::standard, 500, 900, 56, 420},
        {"visible 500 before measuring", QuillaneTextSize::standard, 500, 0, 0, 420},
        {"no screen: larger of cap - 96 and 420", QuillaneTextSize::veryLarge, std::nullopt, 900, 56, 644},
        {"no screen, standard: the floor", QuillaneTextSize::standard, std::nullopt, 900, 56, 424},
        {"no screen, small content", QuillaneTextSize::standard, std::nullopt, 200, 50, 250},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(menuPanelHeight(c.size, c.visible, c.content, c.footer), c.expected) << c.why;
    }
}

} // namespace
} // namespace ulvo
