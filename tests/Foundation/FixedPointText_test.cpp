#include "Foundation/FixedPointText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "Support/CommaDecimalLocale.h"

namespace ulvo {
namespace {

// What printf writes for `value` with `format` ("%.*f" or "%.*g") in the numeric locale in force.
std::string printed(const char* format, int precision, double value) {
    char text[512];
    std::snprintf(text, sizeof text, format, precision, value);
    return text;
}

// Values where a formatter could round or choose its notation otherwise than printf: ties that
// binary holds exactly and ones it only nears, the edges of "%g"'s fixed notation, signed zero,
// the extremes.
const std::vector<double>& awkwardValues() {
    const double largest = std::numeric_limits<double>::max();
    static const std::vector<double> values{0.0,    -0.0,   0.25,    0.125,    2.5,        -2.5,   0.35,     1.005,
                                            1.7475, 59.951, 0.2,     1e-4,     9.99995e-5, 1e-5,   123456.5, 999999.5,
                                            1e6,    1e16,   1.5e300, -7.25e-7, 5e-324,     largest};
    return values;
}

TEST(FixedPointTextTest, EveryFormWritesWhatPrintfWritesInTheCLocale) {
    // What callers wrote with printf before is kept byte for byte: stored files and reports
    // compare these texts.
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    for (const double value : awkwardValues()) {
        SCOPED_TRACE(printed("%.*g", 17, value));
        for (const int digits : {0, 1, 2, 6})
            EXPECT_EQ(fixedPointText(value, digits), printed("%.*f", digits, value)) << digits << " fraction digits";
        for (const int digits : {1, 3, 17})
            EXPECT_EQ(generalNumberText(value, digits), printed("%.*g", digits, value))
                << digits << " significant digits";
        EXPECT_EQ(generalNumberText(value), printed("%.*g", 6, value)) << "the default is printf's %g";
    }
}

TEST(FixedPointTextTest, TheShortestTextIsTheFewestDigitsThatReadBackExactly) {
    struct Case {
        double value;
        ShortestNotation notation;
        std::string expected;
    };
    const std::vector<Case> cases{
        {0.1, ShortestNotation::shorter, "0.1"},
        {1.0 / 3, ShortestNotation::shorter, "0.3333333333333333"},
        {-0.0, ShortestNotation::shorter, "-0"},
        {1e-5, ShortestNotation::shorter, "1e-05"},
        {1e-5, ShortestNotation::fixed, "0.00001"},
        {0.1, ShortestNotation::scientific, "1e-01"},
        {1e16, ShortestNotation::shorter, "1e+16"},
        {1e16, ShortestNotation::fixed, "10000000000000000"},
        {123456789.125, ShortestNotation::shorter, "123456789.125"},
        {123456789.125, ShortestNotation::scientific, "1.23456789125e+08"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(shortestNumberText(c.value, c.notation), c.expected);
    }
    // The longest texts there are, in fixed notation: the smallest double (324 fraction digits)
    // and the largest (309 integer digits), each whole and reading back as itself.
    for (const double extreme : {5e-324, std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()}) {
        const auto text = shortestNumberText(extreme, ShortestNotation::fixed);
        ASSERT_FALSE(text.empty()) << extreme;
        double read = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
        EXPECT_EQ(error, std::errc()) << text;
        EXPECT_EQ(end, text.data() + text.size()) << text;
        EXPECT_EQ(read, extreme) << text;
    }
    // A writer appends to the text it has.
    std::string out = "[1,";
    appendShortestNumberText(out, 2.5, ShortestNotation::fixed);
    EXPECT_EQ(out, "[1,2.5");
}

TEST(FixedPointTextTest, NumbersThatAreNotFiniteReadTheSameInEveryForm) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        std::string expected;
    };
    // printf would write "-nan" for a NaN with its sign bit set.
    const std::vector<Case> cases{
        {nan, "nan"}, {std::copysign(nan, -1.0), "nan"}, {infinity, "inf"}, {-infinity, "-inf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(fixedPointText(c.value, 2), c.expected);
        EXPECT_EQ(generalNumberText(c.value), c.expected);
        for (const auto notation : {ShortestNotation::shorter, ShortestNotation::fixed, ShortestNotation::scientific})
            EXPECT_EQ(shortestNumberText(c.value, notation), c.expected);
    }
}

// Every form of every awkward value, as one list to compare between locales.
std::vector<std::string> everyFormOfTheAwkwardValues() {
    std::vector<std::string> texts;
    for (const double value : awkwardValues()) {
        texts.push_back(fixedPointText(value, 2));
        texts.push_back(generalNumberText(value));
        texts.push_back(shortestNumberText(value));
        texts.push_back(shortestNumberText(value, ShortestNotation::scientific));
    }
    return texts;
}

TEST(FixedPointTextTest, ASessionWhoseNumbersHaveADecimalCommaChangesNoText) {
    const auto inTheCLocale = everyFormOfTheAwkwardValues();
    // The interface process runs with the session's numeric locale: a German session's writes
    // "1,50" through printf.
    test::CommaDecimalLocale comma;
    if (!comma.isActive()) GTEST_SKIP() << comma.whyNot();
    ASSERT_EQ(printed("%.*f", 2, 1.5), "1,50");
    EXPECT_EQ(fixedPointText(1.5, 2), "1.50");
    EXPECT_EQ(generalNumberText(1.25), "1.25");
    EXPECT_EQ(shortestNumberText(0.1), "0.1");
    EXPECT_EQ(everyFormOfTheAwkwardValues(), inTheCLocale);
}

} // namespace
} // namespace ulvo
