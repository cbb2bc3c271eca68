/*
 * Checks decoding of the JSON text of a user defaults suite into typed values, mainly its base64
 * data entries. Table-driven cases feed handwritten documents to the decoder and compare either
 * the resulting dictionary or the exact problem text. One large record goes through the encoder
 * first and must come back equal. For text that is not JSON, the expected problem comes from
 * running parseStoredJSON on the same text, so both routes must report the same words and place.
 */
#include "Platform/Shared/UserDefaultsSuiteDocument.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ulvo::platform {
namespace {

// Pastes the members in unparsed, so the caller writes the quotes and the commas between them, and
// a broken fragment stays broken in the result.
std::string suiteWithValues(const std::string& values) {
    return R"({"values":{)" + values + R"(},"version":1})";
}

UserDefaultsValue dataValue(std::string bytes) {
    return UserDefaultsValue(UserDefaultsData{std::move(bytes)});
}

TEST(UserDefaultsSuiteDocumentTest, DataReadsBackWhereverItIsAndHoweverItIsSpelled) {
    const struct {
        const char* name;
        std::string values;
        UserDefaultsValue::Dictionary expected;
    } cases[] = {
        {"two data values beside a string that looks like base64",
         R"("a":{"type":"data","base64":"AAEC"}, "b" : { "base64" :
            "/w==" , "type" : "data" },"c":{"type":"string","value":"AAEC"})",
         {{"a", dataValue(std::string("\x00\x01\x02", 3))},
          {"b", dataValue("\xFF")},
          {"c", UserDefaultsValue("AAEC")}}},
        {"inside an array and a dictionary whose key is \"base64\"",
         R"("list":{"type":"array","value":[{"type":"data","base64":"YQ=="},{"type":"data","base64":""}]},)"
         R"("map":{"type":"dictionary","value":{"base64":{"type":"data","base64":"YmM="}}})",
         {{"list", UserDefaultsValue(UserDefaultsValue::Array{dataValue("a"), dataValue("")})},
          {"map", UserDefaultsValue(UserDefaultsValue::Dictionary{{"base64", dataValue("bc")}})}}},
        {"a payload spelled with an escape", R"("a":{"type":"data","base64":"Y\u0051=="})", {{"a", dataValue("a")}}},
        {"beside a text that spells a NUL",
         R"("a":{"type":"data","base64":"YQ=="},"z":{"type":"string","value":"\u00001"})",
         {{"a", dataValue("a")},
          {"z", UserDefaultsValue(std::string("\0"
                                              "1",
                                              2))}}},
        {"a key spelled \"base64\" whose value is an object",
         R"("base64":{"type":"data","base64":"YQ=="})",
         {{"base64", dataValue("a")}}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::string problem;
        const auto values = decodeUserDefaultsSuiteDocument(suiteWithValues(testCase.values), &problem);
        // Must come before the dereference below; a failure ends the whole test, so later cases do
        // not run.
        ASSERT_TRUE(values) << problem;
        EXPECT_EQ(*values, testCase.expected);
    }
}

TEST(UserDefaultsSuiteDocumentTest, ALargeRecordReadsBackAsWritten) {
    std::string bytes;
    // 7919 is odd, so the product modulo 256 runs through all 256 byte values in each stretch of
    // 256 bytes, NUL and quote included. 300000 bytes make 400000 base64 characters.
    for (std::size_t index = 0; index < 300000; ++index) bytes += static_cast<char>((index * 7919) % 256);
    const UserDefaultsValue::Dictionary stored{{"record", dataValue(bytes)}, {"other", dataValue("x")}};
    const auto text = encodeUserDefaultsSuiteDocument(stored);
    ASSERT_TRUE(text);
    EXPECT_EQ(decodeUserDefaultsSuiteDocument(*text), stored);
}

TEST(UserDefaultsSuiteDocumentTest, WhatIsWrongIsSaidOfTheDocumentAsStored) {
    // The parser's own words about the text as it stands, place included.
    const auto notJSON = [](const std::string& text) {
        nlohmann::json ignored;
        std::string problem;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a lambda that
        // returns a value.
        EXPECT_FALSE(parseStoredJSON(text, ignored, &problem));
        return problem;
    };
    const std::string afterPayload = suiteWithValues(R"("a":{"type":"data","base64":"AAECAwQF"} x)");
    // The control byte sits in an ordinary literal between two raw ones, as a raw literal would
    // keep the backslash as text.
    const std::string insidePayload = suiteWithValues(R"("a":{"type":"data","base64":"AAEC)"
                                                      "\x01"
                                                      R"("})");
    // Written out in full because the helper would append closing braces after the open string.
    const std::string unterminated = R"({"values":{"a":{"type":"data","base64":"AAEC)";
    // In "AB==" the second character stands for 000001; its upper two bits finish the byte 00 and
    // the lower four, 0001, are left over, so the payload is refused rather than rounded down.
    const struct {
        const char* name;
        std::string text;
        std::string problem;
    } cases[] = {
        {"a syntax error after a payload", afterPayload, notJSON(afterPayload)},
        {"a control character in a payload", insidePayload, notJSON(insidePayload)},
        {"a payload without its end", unterminated, notJSON(unterminated)},
        {"a payload whose length is no multiple of four", suiteWithValues(R"("a":{"type":"data","base64":"AAE"})"),
         "the value of \"a\" holds malformed base64 data"},
        {"a payload with bits beyond its last byte", suiteWithValues(R"("a":{"type":"data","base64":"AB=="})"),
         "the value of \"a\" holds malformed base64 data"},
        {"padding before the last group", suiteWithValues(R"("a":{"type":"data","base64":"YQ==YWJj"})"),
         "the value of \"a\" holds malformed base64 data"},
        {"a character outside the alphabet before the last group",
         suiteWithValues(R"("a":{"type":"data","base64":"YW-jYWJj"})"),
         "the value of \"a\" holds malformed base64 data"},
        {"a payload that is no text", suiteWithValues(R"("a":{"type":"data","base64":12})"),
         "the value of \"a\" has no \"base64\" text"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // An empty expectation would also match a decoder that fails without saying why.
        ASSERT_FALSE(testCase.problem.empty());
        std::string problem;
        EXPECT_EQ(decodeUserDefaultsSuiteDocument(testCase.text, &problem), std::nullopt);
        EXPECT_EQ(problem, testCase.problem);
    }
}

} // namespace
} // namespace ulvo::platform
