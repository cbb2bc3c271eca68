/*
 * Checks both directions between a number and its text for the adjustment styles. Each parse row
 * is read twice, free-form and with a fixed unit, and expectParsed compares the outcome under a
 * label built by describeParseCase. The numeric_text helpers for commas and short numbers have
 * tables of their own, so a failure there can be told apart from one in parse or displayText. The
 * tests share no state and can run in any order.
 */
#include "Models/Components/NumericAdjustmentStyle.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Support/NonFiniteNumbers.h"

namespace ulvo {
namespace {

using Style = NumericAdjustmentStyle;

// An empty optional means the text must be rejected. The two expectations differ just for
// normalizedPercent text without a percent sign and of magnitude 1 or less: "0.5" is the fraction
// 0.5 in free form but half a percent, 0.005, with the unit fixed.
struct NumericParseCase {
    Style style;
    const char* typed;
    std::optional<double> freeForm;
    std::optional<double> fixedUnit;
};

// The quotes keep empty and blank input visible in a failure message.
std::string describeParseCase(const NumericParseCase& row) {
    return std::string(unitLabel(row.style)) + " '" + row.typed + "'";
}

// ASSERT_EQ leaves just this helper, so a mismatch never reaches the dereference of an empty
// actual and the caller still goes on to its next row. The tolerance absorbs binary rounding from
// scaling, as in -3% giving -0.03.
void expectParsed(std::optional<double> actual, std::optional<double> expected, const std::string& what) {
    ASSERT_EQ(actual.has_value(), expected.has_value()) << what;
    if (expected) {
        EXPECT_NEAR(*actual, *expected, 1e-12) << what;
    }
}

// A comma followed by a full group of three digits is grouping, so "0,500" is 500, while "0,50" is
// 0.5. In "1.234,5" the comma is dropped and the period stays the decimal mark, giving 1.2345.
// Units are accepted after the number, once and in either case; "%50" and "50%%" fail.
TEST(NumericAdjustmentStyleParse, ReadsTypedTextInFreeFormAndFixedUnitModes) {
    const NumericParseCase rows[] = {
        {Style::decimal, "2.2", 2.2, 2.2},
        {Style::decimal, "  2,2 \n", 2.2, 2.2},
        {Style::decimal, "1,234", 1234, 1234},
        {Style::decimal, "12,345,678", 12345678, 12345678},
        {Style::decimal, "1,234.5", 1234.5, 1234.5},
        {Style::decimal, "1.234,5", 1.2345, 1.2345},
        {Style::decimal, "0,500", 500, 500},
        {Style::decimal, "0,50", 0.5, 0.5},
        {Style::decimal, "1,2345", 1.2345, 1.2345},
        {Style::decimal, ",5", 0.5, 0.5},
        {Style::decimal, "1 000", 1000, 1000},
        {Style::decimal, "1e3", 1000, 1000},
        {Style::decimal, "0x1p3", 8, 8},
        {Style::decimal, "+5", 5, 5},
        {Style::decimal, "", std::nullopt, std::nullopt},
        {Style::decimal, " \t\n", std::nullopt, std::nullopt},
        {Style::decimal, "abc", std::nullopt, std::nullopt},
        {Style::decimal, "inf", std::nullopt, std::nullopt},
        {Style::decimal, "nan", std::nullopt, std::nullopt},
        {Style::decimal, "1e999", std::nullopt, std::nullopt},
        {Style::decimal, "+-5", std::nullopt, std::nullopt},
        {Style::decimal, "--5", std::nullopt, std::nullopt},
        {Style::decimal, "1,2a3", std::nullopt, std::nullopt},
        {Style::decimal, "5abc", std::nullopt, std::nullopt},
        {Style::normalizedPercent, "50", 0.5, 0.5},
        {Style::normalizedPercent, "1", 1.0, 0.01},
        {Style::normalizedPercent, "1%", 0.01, 0.01},
        {Style::normalizedPercent, "0.5", 0.5, 0.005},
        {Style::normalizedPercent, "50 %", 0.5, 0.5},
        {Style::normalizedPercent, "150", 1.5, 1.5},
        {Style::normalizedPercent, "-0.5", -0.5, -0.005},
        {Style::normalizedPercent, "-5", -0.05, -0.05},
        {Style::normalizedPercent, "%50", std::nullopt, std::nullopt},
        {Style::normalizedPercent, "50%%", std::nullopt, std::nullopt},
        {Style::signedPercentPoints, "5", 0.05, 0.05},
        {Style::signedPercentPoints, "+5", 0.05, 0.05},
        {Style::signedPercentPoints, "5%p", 0.05, 0.05},
        {Style::signedPercentPoints, "5 %P", 0.05, 0.05},
        {Style::signedPercentPoints, "-3%", -0.03, -0.03},
        {Style::kelvin, "6500", 6500, 6500},
        {Style::kelvin, "6500K", 6500, 6500},
        {Style::kelvin, "6,500 k", 6500, 6500},
        {Style::kelvin, "6500\u212A", 6500, 6500}, // the Kelvin sign lower-cases to k
        {Style::kelvin, "1E3K", 1000, 1000},
        {Style::kelvin, "12000", 12000, 12000},
        {Style::kelvin, "6500kelvin", std::nullopt, std::nullopt},
        {Style::degrees, "90", 90, 90},
        {Style::degrees, "90°", 90, 90},
        {Style::degrees, "90 deg", 90, 90},
        {Style::degrees, "90degrees", 90, 90},
        {Style::degrees, "90 Degree", 90, 90},
        {Style::degrees, "1,5°", 1.5, 1.5},
        {Style::degrees, "90°°", std::nullopt, std::nullopt},
        {Style::degrees, "   ", std::nullopt, std::nullopt},
    };
    for (const auto& row : rows) {
        expectParsed(parse(row.style, row.typed, false), row.freeForm, describeParseCase(row) + " free-form");
        expectParsed(parse(row.style, row.typed, true), row.fixedUnit, describeParseCase(row) + " fixed unit");
    }
}

// The helper rewrites commas without judging whether the result is a number: "1,,234" becomes
// "1..234" and letters pass through, which leaves rejection to parse.
TEST(NumericAdjustmentStyleParse, CommasResolveToGroupingOrDecimalMarksAndNeverRemain) {
    const struct {
        const char* text;
        const char* expected;
    } rows[] = {
        {"1,234", "1234"},  {"1,234,567", "1234567"}, {"1.234,5", "1.2345"},
        {"2,2", "2.2"},     {",500", ".500"},         {"1,,234", "1..234"},
        {"1,2a3", "1.2a3"}, {"1,٣٤٥", "1٣٤٥"},        {"no comma", "no comma"},
    };
    for (const auto& row : rows) {
        const std::string once = numeric_text::normalizedDecimalSeparators(row.text);
        EXPECT_EQ(once, row.expected) << row.text;
        // A second pass must change nothing, so text that is already normalized can be passed in
        // again.
        EXPECT_EQ(numeric_text::normalizedDecimalSeparators(once), once) << row.text;
    }
    // Digits of another script count as a group of three, yet never read as a number.
    EXPECT_FALSE(parse(Style::decimal, "1,٣٤٥", false).has_value());
}

// Kelvin values are rounded to hundreds and held to 2700 through 9300, so 6550 shows 6600K and
// 12000 shows 9300K. Percent points always carry a sign, even +0, while -0.001 degrees rounds to a
// zero without one. Non-finite or huge values show dashes before the unit.
TEST(NumericAdjustmentStyleDisplay, ShowsEachStyleWithItsUnitAndRounding) {
    // The mark shows that the text came from this formatter; among the rows just the decimal one
    // expects it. Cutting "2.500000" to four characters gives two decimals solely for non-negative
    // values below 10, so a larger decimal row needs another formatter.
    const auto twoDecimals = [](double value) { return "≈" + std::to_string(value).substr(0, 4); };
    const struct {
        Style style;
        double value;
        const char* expected;
    } rows[] = {
        {Style::decimal, 2.5, "≈2.50"},
        {Style::normalizedPercent, 0.5, "50%"},
        {Style::normalizedPercent, 1.0, "100%"},
        {Style::normalizedPercent, 0.125, "13%"},
        {Style::signedPercentPoints, 0.05, "+5%p"},
        {Style::signedPercentPoints, -0.125, "-12.5%p"},
        {Style::signedPercentPoints, 0, "+0%p"},
        {Style::signedPercentPoints, 0.0034, "+0.34%p"},
        {Style::kelvin, 2500, "2700K"},
        {Style::kelvin, 3333, "3300K"},
        {Style::kelvin, 6549.9, "6500K"},
        {Style::kelvin, 6550, "6600K"},
        {Style::kelvin, 9400, "9300K"},
        {Style::kelvin, 12000, "9300K"},
        {Style::degrees, 90, "90°"},
        {Style::degrees, 2.2, "2.2°"},
        {Style::degrees, 1.25, "1.25°"},
        {Style::degrees, -0.001, "0°"},
        {Style::normalizedPercent, test::notANumber, "--%"},
        {Style::kelvin, test::infinity, "--K"},
        {Style::normalizedPercent, 1e300, "--%"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(displayText(row.style, row.value, twoDecimals), row.expected)
            << unitLabel(row.style) << " " << row.value;
    }
}

// Rounding to two decimals comes before trailing zeros are dropped: 0.999 becomes 1.00 and then
// "1", and 0.004 becomes "0".
TEST(NumericAdjustmentStyleDisplay, CompactNumberKeepsOnlyTheDecimalsItNeeds) {
    const struct {
        double value;
        const char* expected;
    } rows[] = {{12, "12"}, {12.5, "12.5"}, {0.999, "1"}, {2.25, "2.25"}, {-1.5, "-1.5"}, {0.004, "0"}};
    for (const auto& row : rows) {
        EXPECT_EQ(numeric_text::compactNumber(row.value), row.expected) << row.value;
    }
}

} // namespace
} // namespace ulvo
