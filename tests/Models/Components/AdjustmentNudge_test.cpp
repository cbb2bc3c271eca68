/*
 * Checks the texts and sizes of the buttons that change a value by one step. amountLabel and
 * percentText format numbers, accessibilityLabel builds a sentence from the direction, the
 * translated title and the step amount, and buttonSide gives the edge length for a text size.
 */
#include "Models/Components/AdjustmentNudge.h"

#include <string>

#include <gtest/gtest.h>

#include "Support/NonFiniteNumbers.h"

namespace ulvo {
namespace {

TEST(AdjustmentNudgeTexts, AmountLabelNamesPercentAndKelvinStepsInEveryLanguage) {
    // Steps of about 0.01 and the step of 100 have units of their own; the others read as numbers
    // with two decimals. 0.010000001 still counts as 1%, while 0.011 is past the tolerance and
    // reads 0.01 step.
    const struct {
        double step;
        Language language;
        const char* expected;
    } rows[] = {
        {0.01, Language::korean, "1%"},         {0.01, Language::english, "1%"},
        {0.010000001, Language::english, "1%"}, {100, Language::korean, "100K"},
        {100, Language::english, "100K"},       {1, Language::english, "1.00 step"},
        {1, Language::korean, "1.00 단위"},     {0.05, Language::english, "0.05 step"},
        {0.05, Language::korean, "0.05 단위"},  {0.011, Language::english, "0.01 step"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(AdjustmentNudge::amountLabel(row.step, row.language), row.expected) << row.step;
    }
}

TEST(AdjustmentNudgeTexts, PercentTextRoundsHalfAwayFromZero) {
    // 0.125 is 12.5 percent and becomes 13, and -0.125 becomes -13. -0.004 rounds to zero and
    // loses its minus sign. NaN, infinity and a finite value as large as 1e30 give dashes.
    const struct {
        double value;
        const char* expected;
    } rows[] = {
        {0.5, "50%"},
        {0.004, "0%"},
        {-0.004, "0%"},
        {1.0, "100%"},
        {-0.25, "-25%"},
        {0.125, "13%"},
        {-0.125, "-13%"},
        {0.42, "42%"},
        {test::notANumber, "--%"},
        {test::infinity, "--%"},
        {1e30, "--%"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(AdjustmentNudge::percentText(row.value), row.expected) << row.value;
    }
}

TEST(AdjustmentNudgeTexts, ButtonLabelNamesDirectionTitleAndAmount) {
    using Direction = AdjustmentNudgeDirection;
    EXPECT_EQ(AdjustmentNudge::accessibilityLabel("밝기", Direction::increment, 0.01, Language::korean),
              "밝기 1% 높이기");
    EXPECT_EQ(AdjustmentNudge::accessibilityLabel("밝기", Direction::decrement, 100, Language::korean),
              "밝기 100K 낮추기");
    const std::string english =
        AdjustmentNudge::accessibilityLabel("밝기", Direction::increment, 0.05, Language::english);
    EXPECT_EQ(english, "Increase " + localizedString(Language::english, "밝기") + " by 0.05 step");
    // The line above takes its title from localizedString and would still pass if that gave the
    // Korean text back; this one rules it out.
    EXPECT_EQ(english.find("밝기"), std::string::npos) << "the title is translated";
    // A result of 0 means the text starts with "Decrease ", since rfind from position 0 can match
    // only there.
    EXPECT_EQ(AdjustmentNudge::accessibilityLabel("밝기", Direction::decrement, 0.01, Language::english)
                  .rfind("Decrease ", 0),
              0u);
}

TEST(AdjustmentNudgeTexts, ButtonGrowsWithTheTextSize) {
    EXPECT_EQ(AdjustmentNudge::buttonSide(TextSize::standard), 24);
    EXPECT_EQ(AdjustmentNudge::buttonSide(TextSize::large), 28);
    EXPECT_EQ(AdjustmentNudge::buttonSide(TextSize::extraLarge), 34);
    EXPECT_EQ(AdjustmentNudge::buttonSide(TextSize::veryLarge), 44);
}

} // namespace
} // namespace ulvo
