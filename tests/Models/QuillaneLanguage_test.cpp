/*
 * Checks the choice between Korean and English text, and the stored form of two enumerations.
 * Korean is the source language, so its text passes through unchanged, while choosing picks
 * between two texts given by the caller.
 */
#include "Models/QuillaneLanguage.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"
#include "Models/QuillaneOutputFilter.h"

namespace ulvo {
namespace {

TEST(QuillaneLanguage, KoreanTextIsShownAsWritten) {
    // Korean returns the input as it is, even when it is empty or already in English.
    for (const char* text : {"활성 디스플레이를 찾지 못했습니다.", "", "Display 3", "주 디스플레이 · 내장"}) {
        EXPECT_EQ(localizedString(QuillaneLanguage::korean, text), text);
    }
}

TEST(QuillaneLanguage, RecordsChooseTheirOwnEnglishText) {
    EXPECT_EQ(choosing(QuillaneLanguage::english, "내장", "Built-in"), "Built-in");
    EXPECT_EQ(choosing(QuillaneLanguage::korean, "내장", "Built-in"), "내장");
}

// Stored enumerations read back their own raw values and refuse any other text.
TEST(StoredEnumerations, RawValuesRoundTripThroughJSON) {
    EXPECT_EQ(nlohmann::json(QuillaneLanguage::english), "english");
    EXPECT_EQ(nlohmann::json("korean").get<QuillaneLanguage>(), QuillaneLanguage::korean);
    // The two ways of reading differ on failure: fromRawValue returns nullopt, while the JSON
    // conversion throws, both for unknown text and for a value that is no string.
    EXPECT_EQ(fromRawValue<QuillaneLanguage>("English"), std::nullopt);
    EXPECT_THROW(nlohmann::json("japanese").get<QuillaneLanguage>(), JSONDecodingError);
    EXPECT_THROW(nlohmann::json(0).get<QuillaneLanguage>(), JSONDecodingError);

    EXPECT_EQ(nlohmann::json(QuillaneOutputFilter::invert), "invert");
    EXPECT_EQ(nlohmann::json("none").get<QuillaneOutputFilter>(), QuillaneOutputFilter::none);
    EXPECT_EQ(fromRawValue<QuillaneOutputFilter>("inverted"), std::nullopt);
}

} // namespace
} // namespace ulvo
