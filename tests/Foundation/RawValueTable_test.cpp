/*
 * Exercises a constexpr table that maps enum cases to raw text and back, and a separate lookup
 * from an underlying number to a case. One four-case enum and its table serve the text tests,
 * which read it in both directions, try near misses and pass in a value that is no case. Further
 * tables, built where they are used, show what the completeness check accepts and rejects. Those
 * checks are static assertions, so a wrong answer there stops the build.
 */
#include "Foundation/RawValueTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace ulvo {
namespace {

enum class Tint {
    plain,
    warm,
    cool,
    unknown,
};

constexpr std::array<Tint, 4> tintAllCases{Tint::plain, Tint::warm, Tint::cool, Tint::unknown};

// The text for warm differs from its enumerator name, so a lookup that relied on names would be
// caught. The last argument picks the case whose text is written for values without a row.
constexpr auto tintRawValues = rawValueTable<Tint>(
    {
        {Tint::plain, "plain"},
        {Tint::warm, "warmTone"},
        {Tint::cool, "cool"},
        {Tint::unknown, "unknown"},
    },
    Tint::unknown);

TEST(RawValueTableTest, EveryCaseRoundTripsThroughItsRawText) {
    const struct {
        Tint value;
        std::string_view rawValue;
    } cases[] = {
        {Tint::plain, "plain"},
        {Tint::warm, "warmTone"},
        {Tint::cool, "cool"},
        {Tint::unknown, "unknown"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(tintRawValues.rawValue(testCase.value), testCase.rawValue);
        EXPECT_EQ(tintRawValues.fromRawValue(testCase.rawValue), testCase.value) << testCase.rawValue;
    }
}

TEST(RawValueTableTest, UnknownRawTextGivesNoCase) {
    // Matching is exact: no case folding, no trimming, no prefix match, and the case's own name
    // is no alias for its raw text.
    for (const std::string_view text : {"", "Plain", "PLAIN", " plain", "plain ", "pla", "plainer", "warm"}) {
        EXPECT_EQ(tintRawValues.fromRawValue(text), std::nullopt) << '"' << text << '"';
    }
}

TEST(RawValueTableTest, AValueOutsideTheCasesIsWrittenAsTheFallback) {
    // The enum's underlying type is int, so casting 17 is well defined although no case has that
    // value. No row matches, and the fallback's text is returned.
    EXPECT_EQ(tintRawValues.rawValue(static_cast<Tint>(17)), "unknown");

    // Without a named fallback the first row stands in.
    constexpr auto withoutFallback = rawValueTable<Tint>({{Tint::warm, "warmTone"}, {Tint::cool, "cool"}});
    EXPECT_EQ(withoutFallback.rawValue(static_cast<Tint>(17)), "warmTone");
}

TEST(RawValueTableTest, ChecksThatTheTableListsEveryCaseOnceInOrder) {
    static_assert(tintRawValues.listsExactly(tintAllCases));

    // Each of these tables breaks one rule: a case without a row, two rows out of order, and one
    // text shared by two cases.
    constexpr auto missingCase =
        rawValueTable<Tint>({{Tint::plain, "plain"}, {Tint::warm, "warmTone"}, {Tint::cool, "cool"}});
    constexpr auto swapped = rawValueTable<Tint>(
        {{Tint::plain, "plain"}, {Tint::cool, "cool"}, {Tint::warm, "warmTone"}, {Tint::unknown, "unknown"}});
    constexpr auto repeatedText = rawValueTable<Tint>(
        {{Tint::plain, "plain"}, {Tint::warm, "plain"}, {Tint::cool, "cool"}, {Tint::unknown, "unknown"}});
    static_assert(!missingCase.listsExactly(tintAllCases));
    static_assert(!swapped.listsExactly(tintAllCases));
    static_assert(!repeatedText.listsExactly(tintAllCases));
    static_assert(!repeatedText.hasDistinctRawValues());
    // Order and distinct text are judged separately: these rows are in the wrong order, yet no
    // text repeats.
    static_assert(swapped.hasDistinctRawValues());
}

enum class Code : std::uint8_t {
    brightness = 0x10,
    contrast = 0x12,
    volume = 0x62,
};

constexpr std::array<Code, 3> codeAllCases{Code::brightness, Code::contrast, Code::volume};

TEST(RawValueTableTest, FindsCasesByTheirUnderlyingNumber) {
    EXPECT_EQ(caseWithUnderlyingValue(codeAllCases, std::uint8_t{0x12}), Code::contrast);
    EXPECT_EQ(caseWithUnderlyingValue(codeAllCases, std::uint8_t{0x62}), Code::volume);
    // 0x11 and 0x13 lie on either side of contrast (0x12) and within the span of the cases, so a
    // mere range check would fail here.
    for (const std::uint8_t number : {0x00, 0x11, 0x13, 0xFF}) {
        EXPECT_EQ(caseWithUnderlyingValue(codeAllCases, number), std::nullopt) << int(number);
    }
}

} // namespace
} // namespace ulvo
