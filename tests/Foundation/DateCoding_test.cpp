/*
 * Checks the two written forms of a Date: ISO 8601 text, and a number of seconds counted from the
 * start of 2001. Expected dates are built from Unix seconds by unixDate, so the code under test is
 * not used to make its own answers. Text is parsed strictly and numbers are checked against the
 * range of a Date; input that does not fit gives an empty optional.
 */
#include "Foundation/DateCoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace ulvo {
namespace {

using namespace std::chrono;

// The nanoseconds may be negative and are added to the seconds: (0, -500'000'000) is half a second
// before 1970.
Date unixDate(std::int64_t wholeSeconds, std::int64_t extraNanoseconds = 0) {
    return Date(duration_cast<Date::duration>(seconds(wholeSeconds) + nanoseconds(extraNanoseconds)));
}

// Half a second before 1970 has to print as 23:59:59 of the day before; cutting towards zero would
// give 00:00:00 instead.
TEST(DateCodingTest, FormatsWholeSecondsInUTC) {
    const struct {
        Date date;
        const char* text;
    } cases[] = {
        {referenceDate, "2001-01-01T00:00:00Z"},
        {unixDate(1797051600), "2026-12-12T05:00:00Z"},
        {unixDate(1709251199), "2024-02-29T23:59:59Z"},
        {unixDate(0), "1970-01-01T00:00:00Z"},
        {unixDate(-1), "1969-12-31T23:59:59Z"},
        // Fractions are dropped towards the past, also before 1970.
        {unixDate(1, 999'999'999), "1970-01-01T00:00:01Z"},
        {unixDate(0, -500'000'000), "1969-12-31T23:59:59Z"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(formatISO8601(testCase.date), testCase.text);
    }
}

// The offset is subtracted from the written time, which may change the day: 23:30 on the 11th at
// -05:30 is 05:00 on the 12th in UTC, the same moment as 14:00 at +09:00.
TEST(DateCodingTest, ParsesUTCAndNumericOffsets) {
    const struct {
        const char* text;
        Date expected;
    } cases[] = {
        {"2026-12-12T05:00:00Z", unixDate(1797051600)},
        {"2026-12-12T14:00:00+09:00", unixDate(1797051600)},
        {"2026-12-11T23:30:00-05:30", unixDate(1797051600)},
        {"2026-12-12T05:00:00+00:00", unixDate(1797051600)},
        {"2001-01-01T00:00:00Z", referenceDate},
        {"2024-02-29T23:59:59Z", unixDate(1709251199)},
        {"1969-12-31T23:59:59Z", unixDate(-1)},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        const auto parsed = parseISO8601(testCase.text);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, testCase.expected);
    }
}

// One fixed layout is accepted: upper-case T and Z, two-digit fields, no fraction, no spaces
// around it, and an offset with its colon. Values are checked too: 2026 has no 29 February, and
// second 60 is refused.
TEST(DateCodingTest, RefusesEverythingElse) {
    const char* const cases[] = {
        "",
        "2026-12-12T05:00:00.5Z",
        "2026-12-12T05:00:00.000Z",
        "2026-12-12t05:00:00Z",
        "2026-12-12T05:00:00z",
        "2026-12-12 05:00:00Z",
        "2026-12-12T05:00Z",
        "2026-12-12T05:00:00",
        "2026-12-12T05:00:00Z ",
        " 2026-12-12T05:00:00Z",
        "2026-12-12T05:00:00+0900",
        "2026-12-12T05:00:00+09",
        "2026-12-12T05:00:00+24:00",
        "2026-12-12T05:00:00+09:60",
        "2026-13-01T00:00:00Z",
        "2026-00-01T00:00:00Z",
        "2026-02-29T00:00:00Z",
        "2026-04-31T00:00:00Z",
        "2026-12-00T00:00:00Z",
        "2026-12-12T24:00:00Z",
        "2026-12-12T05:60:00Z",
        "2026-12-12T05:00:60Z",
        "2026-1-12T05:00:00Z",
        "+026-12-12T05:00:00Z",
        "2026-12-12T05:00:0aZ",
        "2026/12/12T05:00:00Z",
        // Outside what a Date holds.
        "9999-12-31T23:59:59Z",
        "1600-01-01T00:00:00Z",
    };
    for (const char* text : cases) {
        EXPECT_FALSE(parseISO8601(text).has_value()) << text;
    }
}

// The last two texts lie close to the ends of what a signed 64-bit count of nanoseconds from 1970
// can hold, in April 2262 and September 1677.
TEST(DateCodingTest, TextRoundTrips) {
    for (const char* text : {"2001-01-01T00:00:00Z", "2026-12-12T05:00:00Z", "2000-02-29T12:34:56Z",
                             "1999-12-31T23:59:59Z", "2262-04-11T00:00:00Z", "1678-01-01T00:00:00Z"}) {
        const auto parsed = parseISO8601(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_EQ(formatISO8601(*parsed), text);
    }
}

// The start of 2001 is Unix second 978307200, so 818744400 stands for 1797051600, which is
// 2026-12-12T05:00:00Z. Each row is checked in both directions.
TEST(DateCodingTest, CountsSecondsFromTwoThousandOne) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "2001-01-01T00:00:00Z"},         {-978307200, "1970-01-01T00:00:00Z"}, {86400, "2001-01-02T00:00:00Z"},
        {818744400, "2026-12-12T05:00:00Z"}, {-1, "2000-12-31T23:59:59Z"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        const auto date = dateFromSecondsSinceReferenceDate(testCase.seconds);
        ASSERT_TRUE(date.has_value());
        EXPECT_EQ(formatISO8601(*date), testCase.text);
        EXPECT_EQ(secondsSinceReferenceDate(*parseISO8601(testCase.text)), testCase.seconds);
    }
    EXPECT_EQ(dateFromSecondsSinceReferenceDate(86400.5), unixDate(978393600, 500'000'000));
    // A negative fraction goes back from the reference: -0.25 is three quarters into the second
    // before it. Quarters and halves are exact in binary, so plain equality works here.
    EXPECT_EQ(dateFromSecondsSinceReferenceDate(-0.25), unixDate(978307199, 750'000'000));
    EXPECT_EQ(secondsSinceReferenceDate(unixDate(978307199, 750'000'000)), -0.25);
}

// Near 1e9 neighbouring doubles are about 1.2e-7 seconds apart, so a Date counting only
// microseconds would lose the end of 1e9 + 1/3.
TEST(DateCodingTest, StoredNumbersRoundTripBitForBit) {
    // What the preferences record holds comes back unchanged when it is read
    // into a Date and written again.
    for (const double stored : {788918400.123, 819936000.5, 1e9 + 1.0 / 3.0, -31536000.25, 818744400.0, 0.5, -0.75}) {
        const auto date = dateFromSecondsSinceReferenceDate(stored);
        ASSERT_TRUE(date.has_value()) << stored;
        const double written = secondsSinceReferenceDate(*date);
        // Compares the bytes, which is stricter than ==, for which 0.0 and -0.0 are equal.
        EXPECT_EQ(std::memcmp(&written, &stored, sizeof stored), 0) << stored << " came back as " << written;
    }
}

// NaN is neither below nor above any bound, so a check that only asks whether a number is too
// small or too large would let it through. Infinities and 1e300 must be refused before conversion
// to an integer, which is undefined for values out of range.
TEST(DateCodingTest, RefusesNumbersADateCannotHold) {
    for (const double seconds : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(), 1e300, -1e300, 9e9, -1.1e10}) {
        EXPECT_FALSE(dateFromSecondsSinceReferenceDate(seconds).has_value()) << seconds;
    }
    // About 2222 and 1684: inside the range.
    EXPECT_TRUE(dateFromSecondsSinceReferenceDate(7e9).has_value());
    // The limits lie around 1970 and not 2001, so the range reaches further back than forward:
    // -1e10 is about -9.02e9 Unix seconds and fits, while 9e9 is about 9.98e9 and does not.
    EXPECT_TRUE(dateFromSecondsSinceReferenceDate(-1e10).has_value());
}

} // namespace
} // namespace ulvo
