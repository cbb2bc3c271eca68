/*
 * Checks how the settings window arranges its cards at each text size: the number and minimum
 * width of the columns, the order of the everyday cards and the smallest window width. One test
 * compares exact values per size, the other makes sure that no card is lost or repeated when the
 * columns change.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Models/Settings/SettingsCardLayout.h"

namespace ulvo {
namespace {

TEST(SettingsCardLayoutTest, ColumnsAndMasonryFollowTheTextSize) {
    using Card = FrequentSettingsCard;
    // The two columns are the single-column order dealt out in turn: first, third and fifth to the
    // left, second and fourth to the right.
    const std::vector<std::vector<Card>> twoColumns{{Card::appearance, Card::automation, Card::shortcuts},
                                                    {Card::behavior, Card::display}};
    const std::vector<std::vector<Card>> oneColumn{
        {Card::appearance, Card::behavior, Card::automation, Card::display, Card::shortcuts}};
    struct LayoutCase {
        TextSize size;
        int gridColumns;
        double columnMinimum;
        std::vector<std::vector<Card>> frequent;
        double windowMinimum;
    };
    // The window minimum rises with each size, even at the step where two columns become one.
    const LayoutCase cases[] = {
        {TextSize::standard, 2, 280, twoColumns, 780},
        {TextSize::large, 2, 280, twoColumns, 820},
        {TextSize::extraLarge, 2, 280, twoColumns, 880},
        {TextSize::veryLarge, 1, 240, oneColumn, 960},
    };
    for (const auto& row : cases) {
        const auto layout = settingsCardLayout(row.size);
        EXPECT_EQ(layout.gridColumnCount, row.gridColumns) << rawValue(row.size);
        EXPECT_EQ(layout.gridColumnMinimumWidth, row.columnMinimum) << rawValue(row.size);
        EXPECT_EQ(layout.frequentColumns, row.frequent) << rawValue(row.size);
        EXPECT_EQ(settingsWindowMinimumWidth(row.size), row.windowMinimum) << rawValue(row.size);
    }
}

TEST(SettingsCardLayoutTest, EveryEverydayCardIsShownExactlyOnceAtEverySize) {
    for (const auto size : textSizeAllCases) {
        // Card values are used as indexes, so the enum must count up from zero without gaps. A
        // count of 0 means a forgotten card, 2 a repeated one.
        std::vector<int> seen(frequentSettingsCardAllCases.size(), 0);
        for (const auto& column : settingsCardLayout(size).frequentColumns) {
            for (const auto card : column) ++seen[static_cast<std::size_t>(card)];
        }
        for (const int count : seen) EXPECT_EQ(count, 1) << rawValue(size);
    }
}

} // namespace
} // namespace ulvo
