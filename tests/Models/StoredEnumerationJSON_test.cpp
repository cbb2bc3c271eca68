/*
 * Checks how enumerations are written to JSON and read back, mostly on OutputFilter. Writing gives
 * the raw text, and reading throws JSONDecodingError for a value that is not text or is no known
 * raw text.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "Models/DDC/DDCReliabilityDurationBucket.h"
#include "Models/JSONDecoding.h"
#include "Models/OutputFilter.h"

namespace ulvo {
namespace {

// Every stored enumeration is written as its raw text and read back only from that exact text.
TEST(StoredEnumerationJSONTest, WritesAndReadsTheRawText) {
    for (const auto filter : outputFilterAllCases) {
        const nlohmann::json json = filter;
        ASSERT_TRUE(json.is_string());
        EXPECT_EQ(json.get<std::string>(), rawValue(filter));
        EXPECT_EQ(json.get<OutputFilter>(), filter);
    }
    // The loop compares with rawValue, which would change along with the stored form. This literal
    // pins the form itself.
    EXPECT_EQ(nlohmann::json(OutputFilter::invert).dump(), "\"invert\"");
}

TEST(StoredEnumerationJSONTest, RefusesAValueThatIsNotText) {
    // The array and the object contain valid text, so a decoder that unwrapped them would be
    // caught.
    const nlohmann::json notText[] = {
        nullptr, true, 0, 1, 1.5, nlohmann::json::array({"invert"}), nlohmann::json::object({{"invert", true}}),
    };
    for (const auto& json : notText) {
        try {
            (void)json.get<OutputFilter>();
            // Reached only when get returned without throwing, which would otherwise pass
            // unnoticed.
            ADD_FAILURE() << "decoded " << json.dump();
        } catch (const JSONDecodingError& error) {
            EXPECT_STREQ(error.what(), "output filter is not text") << json.dump();
        }
    }
}

TEST(StoredEnumerationJSONTest, RefusesUnknownTextNamingIt) {
    // Matching is exact: another case, an empty text or a trailing space is refused, and the
    // message quotes the text unchanged.
    const struct {
        nlohmann::json json;
        const char* message;
    } cases[] = {
        {"Invert", "unknown output filter \"Invert\""},
        {"", "unknown output filter \"\""},
        {"none ", "unknown output filter \"none \""},
    };
    for (const auto& testCase : cases) {
        try {
            (void)testCase.json.get<OutputFilter>();
            ADD_FAILURE() << "decoded " << testCase.json.dump();
        } catch (const JSONDecodingError& error) {
            EXPECT_STREQ(error.what(), testCase.message);
        }
    }
    // A case's raw text is what counts, not the name of the case in the code.
    EXPECT_EQ(nlohmann::json("100to499ms").get<DDCReliabilityDurationBucket>(),
              DDCReliabilityDurationBucket::oneHundredTo499ms);
    EXPECT_THROW((void)nlohmann::json("oneHundredTo499ms").get<DDCReliabilityDurationBucket>(), JSONDecodingError);
}

} // namespace
} // namespace ulvo
