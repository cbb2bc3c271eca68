/*
 * Checks the input sources a user can add by number: parsing the typed text, labelling values, the
 * validation messages and the JSON form. Parsing returns either a 16-bit number or an error, and
 * the two kinds of number error depend on how large the value is. Typed values must fit a byte,
 * whereas decoding takes anything that fits 16 bits. The labels of the built-in sources are
 * checked along with them.
 */
#include "Models/DDC/CustomDDCInputSource.h"

#include <string>
#include <variant>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/DDC/DDCInputSource.h"
#include "Models/JSONDecoding.h"

namespace ulvo {
namespace {

using InputSourceError = CustomDDCInputSourceValidationError;
using ParsedInputSource = std::variant<std::uint16_t, InputSourceError>;

struct InputSourceParseCase {
    const char* name;
    const char* text;
    ParsedInputSource expected;
};

class CustomDDCInputSourceParsing : public ::testing::TestWithParam<InputSourceParseCase> {};

// Comparing the variants checks which alternative is held as well as its value, so a number can
// never pass for an error.
TEST_P(CustomDDCInputSourceParsing, ReadsDecimalOrPrefixedHexadecimal) {
    EXPECT_EQ(CustomDDCInputSource::parsedRawValue(GetParam().text), GetParam().expected);
}

// Surrounding whitespace is trimmed, including Unicode spaces, but inner spaces and full-width
// digits are refused. One sign is accepted, after the prefix if there is one. The error depends on
// the size: 256 to 65535 fits 16 bits but not a byte and is out of range, while 65536 and above
// does not fit at all and is invalid, like text that is no number. So 0x100 and 0x10000 give
// different errors. A negative value such as -1 is invalid too, though -0 reads as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CustomDDCInputSourceParsing,
    ::testing::Values(
        InputSourceParseCase{"HexWithSpaces", "  0x1F \n", ParsedInputSource{std::uint16_t{31}}},
        InputSourceParseCase{"UpperCasePrefix", "0X1f", ParsedInputSource{std::uint16_t{31}}},
        InputSourceParseCase{"Decimal", "17", ParsedInputSource{std::uint16_t{17}}},
        InputSourceParseCase{"PlusSign", "+17", ParsedInputSource{std::uint16_t{17}}},
        InputSourceParseCase{"HexPlusSign", "0x+1f", ParsedInputSource{std::uint16_t{31}}},
        InputSourceParseCase{"MinusZero", "-0", ParsedInputSource{std::uint16_t{0}}},
        InputSourceParseCase{"LeadingZeros", "000255", ParsedInputSource{std::uint16_t{255}}},
        InputSourceParseCase{"UnicodeSpacesTrimmed",
                             "\u00A0\u3000"
                             "96\u2028",
                             ParsedInputSource{std::uint16_t{96}}},
        InputSourceParseCase{"Empty", "", ParsedInputSource{InputSourceError::invalidRawValue()}},
        InputSourceParseCase{"SpacesOnly", "   ", ParsedInputSource{InputSourceError::invalidRawValue()}},
        InputSourceParseCase{"BarePrefix", "0x", ParsedInputSource{InputSourceError::invalidRawValue()}},
        InputSourceParseCase{"Letters", "abc", ParsedInputSource{InputSourceError::invalidRawValue()}},
        InputSourceParseCase{"Fraction", "1.5", ParsedInputSource{InputSourceError::invalidRawValue()}},
        InputSourceParseCase{"MinusOne", "-1", ParsedInputSource{InputSourceError::invalidRawValue()}},
        InputSourceParseCase{"SignOnly", "+", ParsedInputSource{InputSourceError::invalidRawValue()}},
        InputSourceParseCase{"TwoSigns", "+-1", ParsedInputSource{InputSourceError::invalidRawValue()}},
        InputSourceParseCase{"InnerSpace", "1 7", ParsedInputSource{InputSourceError::invalidRawValue()}},
        InputSourceParseCase{"HexDigitsWithoutPrefix", "1f", ParsedInputSource{InputSourceError::invalidRawValue()}},
        InputSourceParseCase{"NotHexAfterPrefix", "0xg1", ParsedInputSource{InputSourceError::invalidRawValue()}},
        InputSourceParseCase{"FullWidthDigits", "\uFF11\uFF17", ParsedInputSource{InputSourceError::invalidRawValue()}},
        InputSourceParseCase{"TooLargeForSixteenBits", "70000", ParsedInputSource{InputSourceError::invalidRawValue()}},
        InputSourceParseCase{"HexTooLargeForSixteenBits", "0x10000",
                             ParsedInputSource{InputSourceError::invalidRawValue()}},
        InputSourceParseCase{"LargestSixteenBit", "65535", ParsedInputSource{InputSourceError::rawValueOutOfRange()}},
        InputSourceParseCase{"JustAboveAByte", "256", ParsedInputSource{InputSourceError::rawValueOutOfRange()}},
        InputSourceParseCase{"HexJustAboveAByte", "0x100", ParsedInputSource{InputSourceError::rawValueOutOfRange()}}),
    [](const auto& info) { return std::string(info.param.name); });

// Hexadecimal digits are upper case and padded to two places, growing when needed: 5 gives 0x05
// and 300 gives 0x12C. Values above a byte need a label as well, because decoding lets them
// through.
TEST(CustomDDCInputSource, RawValueLabelShowsDecimalAndAtLeastTwoHexDigits) {
    EXPECT_EQ(CustomDDCInputSource::rawValueLabel(96), "96 · 0x60");
    EXPECT_EQ(CustomDDCInputSource::rawValueLabel(5), "5 · 0x05");
    EXPECT_EQ(CustomDDCInputSource::rawValueLabel(300), "300 · 0x12C");
    EXPECT_EQ(CustomDDCInputSource::rawValueLabel(65535), "65535 · 0xFFFF");
}

TEST(CustomDDCInputSource, ValidationErrorsCarryTheirTexts) {
    // Errors about a particular value quote it with the same decimal and hexadecimal label that
    // the sources use, so 17 appears as 17 · 0x11.
    EXPECT_EQ(InputSourceError::builtInRawValue(17).errorDescription(),
              "기본 입력 소스와 같은 값은 추가할 수 없습니다: 17 · 0x11");
    EXPECT_EQ(InputSourceError::duplicateRawValue(96).errorDescription(),
              "이미 저장된 사용자 지정 입력 값입니다: 96 · 0x60");
    EXPECT_EQ(InputSourceError::emptyName().errorDescription(), "사용자 지정 입력 이름을 입력하세요");
    EXPECT_EQ(InputSourceError::invalidRawValue().errorDescription(),
              "입력 소스 값은 10진수 또는 16진수(0x)로 입력하세요");
    EXPECT_EQ(InputSourceError::rawValueOutOfRange().errorDescription(), "입력 소스 값은 0부터 255 사이여야 합니다");
    // Two errors are equal only if both kind and value match. The first line varies the value
    // under one kind, the second varies the kind for one value.
    EXPECT_NE(InputSourceError::builtInRawValue(17), InputSourceError::builtInRawValue(18));
    EXPECT_NE(InputSourceError::builtInRawValue(17), InputSourceError::duplicateRawValue(17));
}

TEST(DDCInputSource, LabelsTheNamedSourcesAndTheValueOfAnyOther) {
    const std::vector<std::pair<std::uint16_t, const char*>> named{
        {1, "VGA-1"},   {3, "DVI-1"},   {15, "DisplayPort-1"}, {16, "DisplayPort-2"},
        {17, "HDMI-1"}, {18, "HDMI-2"}, {27, "USB-C"},
    };
    // The loop indexes both lists together, so it must not start if their lengths differ.
    ASSERT_EQ(ddcInputSourceAllCases.size(), named.size());
    for (std::size_t index = 0; index < named.size(); ++index) {
        // Comparing by index also fixes the order in which the built-in sources are listed, which
        // here is ascending by value.
        EXPECT_EQ(rawValue(ddcInputSourceAllCases[index]), named[index].first);
        EXPECT_EQ(ddcInputSourceLabel(named[index].first), named[index].second);
    }
    // A number without a name still gets a label made from the number, while turning it into a
    // source gives nothing.
    EXPECT_EQ(ddcInputSourceLabel(2), "값 2");
    EXPECT_EQ(ddcInputSourceLabel(0), "값 0");
    EXPECT_EQ(ddcInputSourceFromRawValue(2), std::nullopt);
}

TEST(CustomDDCInputSource, CodesItsThreeFieldsUnderTheirNames) {
    const CustomDDCInputSource source{"E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "콘솔 / Console", 96};
    const nlohmann::json json = source;
    // Both sides are compared as parsed JSON, so the order of the keys and the spacing do not
    // matter, only names, types and values.
    EXPECT_EQ(json, nlohmann::json::parse(
                        R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"콘솔 / Console","rawValue":96})"));
    // Reading the same JSON back must restore an equal source, which ties encoder and decoder to
    // the same field names.
    EXPECT_EQ(json.get<CustomDDCInputSource>(), source);
}

TEST(CustomDDCInputSource, DecodingRefusesMissingOrBadFields) {
    // Each text is well-formed JSON, so the refusal comes from decoding and not from parsing. The
    // numbers cover what a silent conversion to 16 bits would spoil: -1 and 65536 would wrap
    // around and 1.5 would lose its fraction.
    const char* invalid[] = {
        R"({"name":"A","rawValue":1})",
        R"({"id":"x","rawValue":1})",
        R"({"id":"x","name":"A"})",
        R"({"id":"x","name":"A","rawValue":"1"})",
        R"({"id":"x","name":"A","rawValue":-1})",
        R"({"id":"x","name":"A","rawValue":65536})",
        R"({"id":"x","name":"A","rawValue":1.5})",
        R"({"id":7,"name":"A","rawValue":1})",
        R"(["x","A",1])",
    };
    for (const char* text : invalid) {
        SCOPED_TRACE(text);
        // The exception type is part of the check: a plain library exception escaping from the
        // decoder would fail here.
        EXPECT_THROW(nlohmann::json::parse(text).get<CustomDDCInputSource>(), JSONDecodingError);
    }
    // Above a byte is still a stored 16-bit value; only entry validates the range.
    EXPECT_EQ(
        nlohmann::json::parse(R"({"id":"x","name":"A","rawValue":65535,"extra":true})").get<CustomDDCInputSource>(),
        (CustomDDCInputSource{"x", "A", 65535}));
}

} // namespace
} // namespace ulvo
