/*
 * Checks the slider table, value texts, field access and button states of a colour adjustment
 * card. A field value selects the row, the text format and the member that is read or written, so
 * the tests go through the same four fields in turn. Buttons are derived from an adjustment by
 * comparing it with neutral, where saturation is 1 and the other values are 0.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/MainWindow/Display/AdvancedColorEngineCardModel.h"

namespace ulvo {
namespace {

// Rows are compared by position, so their order is part of the contract as well as their contents.
TEST(AdvancedColorEngineCardModel, SliderTableMatchesTheFieldsRangesAndSteps) {
    struct Expected {
        AdvancedColorEngineField field;
        std::string title;
        std::string subtitle;
        double lower;
        double upper;
        double step;
        NumericAdjustmentStyle style;
    };
    const std::vector<Expected> expected{
        {AdvancedColorEngineField::saturation, "채도", "색의 선명도", 0, 2, 0.05, NumericAdjustmentStyle::decimal},
        {AdvancedColorEngineField::vibranceAmount, "색감 강화", "정적 색상 프로파일 행렬 채널 믹싱", 0, 1, 0.01,
         NumericAdjustmentStyle::normalizedPercent},
        {AdvancedColorEngineField::hueRotationDegrees, "색조 회전", "전체 색상 축 회전", -180, 180, 1,
         NumericAdjustmentStyle::degrees},
        {AdvancedColorEngineField::grayscaleAmount, "흑백", "색을 줄이고 명암 중심으로 보기", 0, 1, 0.01,
         NumericAdjustmentStyle::normalizedPercent},
    };
    const auto& rows = advancedColorEngineSliderRows();
    // Must stop the test on a mismatch, since the loop runs over the rows and indexes the expected
    // list with the same number.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        SCOPED_TRACE(expected[index].title);
        EXPECT_EQ(rows[index].field, expected[index].field);
        EXPECT_EQ(std::string(rows[index].title), expected[index].title);
        EXPECT_EQ(std::string(rows[index].subtitle), expected[index].subtitle);
        EXPECT_EQ(rows[index].range, (ValueRange{expected[index].lower, expected[index].upper}));
        EXPECT_DOUBLE_EQ(rows[index].nudgeStep, expected[index].step);
        EXPECT_EQ(rows[index].numericInputStyle, expected[index].style);
    }
}

// The halves are chosen to expose other rounding. 0.125 must give 0.13, where rounding to even
// would give 0.12, and -20.5 degrees goes to -21, away from zero. -0.2 rounds to zero and must not
// keep its minus sign.
TEST(AdvancedColorEngineCardModel, ValueTextsRoundHalvesAwayFromZero) {
    struct Case {
        AdvancedColorEngineField field;
        double value;
        std::string atRest;
        // Text shown while the value is changing; in these cases it equals the text at rest.
        std::string live;
    };
    const std::vector<Case> cases{
        {AdvancedColorEngineField::saturation, 1, "1.00", "1.00"},
        {AdvancedColorEngineField::saturation, 0.125, "0.13", "0.13"},
        {AdvancedColorEngineField::vibranceAmount, 0.305, "31%", "31%"},
        {AdvancedColorEngineField::vibranceAmount, 0, "0%", "0%"},
        {AdvancedColorEngineField::hueRotationDegrees, -20.5, "-21°", "-21°"},
        {AdvancedColorEngineField::hueRotationDegrees, -0.2, "0°", "0°"},
        {AdvancedColorEngineField::grayscaleAmount, 1, "100%", "100%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.atRest);
        EXPECT_EQ(advancedColorEngineValueText(c.field, c.value), c.atRest);
        EXPECT_EQ(advancedColorEngineLiveText(c.field, c.value), c.live);
    }
}

TEST(AdvancedColorEngineCardModel, EachFieldIsWrittenAndReadThroughItsOwnMember) {
    AdvancedColorAdjustment adjustment;
    const std::vector<std::pair<AdvancedColorEngineField, double>> writes{
        {AdvancedColorEngineField::saturation, 1.5},
        {AdvancedColorEngineField::vibranceAmount, 0.25},
        {AdvancedColorEngineField::hueRotationDegrees, -45},
        {AdvancedColorEngineField::grayscaleAmount, 0.75}};
    // All writes happen before the first check, and each value is different. A field wired to
    // another's member would overwrite it or leave its own at the default, and the comparison
    // below would fail.
    for (const auto& [field, value] : writes) setAdvancedColorEngineValue(adjustment, field, value);
    EXPECT_EQ(adjustment, (AdvancedColorAdjustment{1.5, 0.25, -45, 0.75}));
    for (const auto& [field, value] : writes) EXPECT_DOUBLE_EQ(advancedColorEngineValue(adjustment, field), value);
}

TEST(AdvancedColorEngineCardModel, GenerateAndResetNeedValuesAwayFromNeutral) {
    struct Case {
        const char* why;
        AdvancedColorAdjustment adjustment;
        // One flag serves for both generate and reset, which must switch together.
        bool adjusted;
    };
    // The tolerance is 1e-6: a saturation of 1 + 5e-7 still counts as neutral, while 1.05 does
    // not.
    const std::vector<Case> cases{
        {"no saved values", AdvancedColorAdjustment::neutral(), false},
        {"saturation within 1e-6 of 1", {1 + 5e-7, 0, 0, 0}, false},
        {"saturation away from 1", {1.05, 0, 0, 0}, true},
        {"a hue rotation alone", {1, 0, 0, 3}, true},
        {"grayscale alone", {1, 0, 0, 0.01}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto buttons = AdvancedColorEngineButtons::make(c.adjustment);
        EXPECT_EQ(buttons.generateEnabled, c.adjusted);
        EXPECT_EQ(buttons.resetEnabled, c.adjusted);
        // Restore stays enabled even for a neutral adjustment, unlike the other two buttons.
        EXPECT_TRUE(buttons.restoreEnabled);
    }
}

} // namespace
} // namespace ulvo
