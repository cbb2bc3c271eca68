/*
 * Pins the texts and the size of the buttons that nudge an adjustment by one step. The step's size
 * alone decides whether its amount reads as a percent, as kelvin or as a plain step, and that
 * amount is then placed in the spoken button label. Language changes the word order as well as the
 * words.
 */
#include "Models/Components/QuillaneAdjustmentNudge.h"

#include <string>

#include <gtest/gtest.h>

#include "Support/NonFiniteNumbers.h"

namespace ulvo {
namespace {

// The percent form tolerates floating-point noise: 0.010000001 still reads 1%, but 0.011 is too
// far from 0.01 and falls back to two decimals, "0.01 step". A step of 0.05 takes that fallback
// too.
TEST(QuillaneAdjustmentNudgeTexts, AmountLabelNamesPercentAndKelvinStepsInEveryLanguage) {
    const struct {
        double step;
        QuillaneLanguage language;
        const char* expected;
    } rows[] = {
        {0.01, QuillaneLanguage::korean, "1%"},         {0.01, QuillaneLanguage::english, "1%"},
        {0.010000001, QuillaneLanguage::english, "1%"}, {100, QuillaneLanguage::korean, "100K"},
        {100, QuillaneLanguage::english, "100K"},       {1, QuillaneLanguage::english, "1.00 step"},
        {1, QuillaneLanguage::korean, "1.00 단위"},     {0.05, QuillaneLanguage::english, "0.05 step"},
        {0.05, QuillaneLanguage::korean, "0.05 단위"},  {0.011, QuillaneLanguage::english, "0.01 step"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(QuillaneAdjustmentNudge::amountLabel(row.step, row.language), row.expected) << row.step;
    }
}

// 0.125 is exact in binary, so 12.5 is a true tie and must give 13, or -13 when negative. A small
// negative such as -0.004 must not show "-0%".
TEST(QuillaneAdjustmentNudgeTexts, PercentTextRoundsHalfAwayFromZero) {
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
        EXPECT_EQ(QuillaneAdjustmentNudge::percentText(row.value), row.expected) << row.value;
    }
}

TEST(QuillaneAdjustmentNudgeTexts, ButtonLabelNamesDirectionTitleAndAmount) {
    using Direction = QuillaneAdjustmentNudgeDirection;
    EXPECT_EQ(QuillaneAdjustmentNudge::accessibilityLabel("밝기", Direction::increment, 0.01, QuillaneLanguage::korean),
              "밝기 1% 높이기");
    EXPECT_EQ(QuillaneAdjustmentNudge::accessibilityLabel("밝기", Direction::decrement, 100, QuillaneLanguage::korean),
              "밝기 100K 낮추기");
    const std::string english =
        QuillaneAdjustmentNudge::accessibilityLabel("밝기", Direction::increment, 0.05, QuillaneLanguage::english);
    // This comparison would also hold if the lookup returned the Korean title unchanged, so the
    // search for that title below is needed as well.
    EXPECT_EQ(english, "Increase " + localizedString(QuillaneLanguage::english, "밝기") + " by 0.05 step");
    EXPECT_EQ(english.find("밝기"), std::string::npos) << "the title is translated";
    // Searching backwards from position 0 can match just at the start, which makes this a prefix
    // check.
    EXPECT_EQ(QuillaneAdjustmentNudge::accessibilityLabel("밝기", Direction::decrement, 0.01, QuillaneLanguage::english)
                  .rfind("Decrease ", 0),
              0u);
}

// The sides grow by 4, 6 and 10, so no single scale factor yields them.
TEST(QuillaneAdjustmentNudgeTexts, ButtonGrowsWithTheTextSize) {
    EXPECT_EQ(QuillaneAdjustmentNudge::buttonSide(QuillaneTextSize::standard), 24);
    EXPECT_EQ(QuillaneAdjustmentNudge::buttonSide(QuillaneTextSize::large), 28);
    EXPECT_EQ(QuillaneAdjustmentNudge::buttonSide(QuillaneTextSize::extraLarge), 34);
    EXPECT_EQ(QuillaneAdjustmentNudge::buttonSide(QuillaneTextSize::veryLarge), 44);
}

} // namespace
} // namespace ulvo
