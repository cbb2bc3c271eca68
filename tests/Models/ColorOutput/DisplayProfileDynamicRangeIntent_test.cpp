/*
 * Checks how display profile texts are sorted into sdr, hdr or unknown. The token table hands
 * plain text lists to classifyDynamicRangeIntent and settles the matching rules; the profile table
 * then hands over profiles built by the profile helper and settles which of their texts take part.
 * A row that fails only in the second table therefore points to the gathering of texts rather than
 * to the matching.
 */
#include "Models/ColorOutput/DisplayProfileDynamicRangeIntent.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

using Intent = DisplayProfileDynamicRangeIntent;

DisplayColorProfile profile(std::string id, std::string name, std::optional<std::string> modeDescription = std::nullopt,
                            std::optional<std::string> url = std::nullopt) {
    DisplayColorProfile result;
    result.id = std::move(id);
    result.name = std::move(name);
    result.modeDescription = std::move(modeDescription);
    // The url field keeps its default unless a row gives a path, so the other rows rely on that
    // default adding nothing to the match.
    if (url) {
        result.url = *url;
    }
    return result;
}

TEST(DisplayProfileDynamicRangeIntentTest, RawValuesRoundTrip) {
    const std::vector<std::string> expected{"sdr", "hdr", "unknown"};
    // An ASSERT, because the loop indexes the case list by the length of expected and would read
    // past its end if the list were shorter.
    ASSERT_EQ(displayProfileDynamicRangeIntentAllCases.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(rawValue(displayProfileDynamicRangeIntentAllCases[index]), expected[index]);
        EXPECT_EQ(fromRawValue<Intent>(expected[index]), displayProfileDynamicRangeIntentAllCases[index]);
    }
    // Raw values are matched with their letter case, unlike the texts classified below.
    EXPECT_EQ(fromRawValue<Intent>("HDR"), std::nullopt);
}

TEST(DisplayProfileDynamicRangeIntentTest, ClassifiesTextsByTokens) {
    struct Case {
        std::vector<std::string> tokens;
        Intent expected;
    };
    const Case cases[] = {
        {{"Studio HLG"}, Intent::hdr},
        {{"sRGB IEC61966-2.1"}, Intent::sdr},
        {{"Color LCD"}, Intent::unknown},
        {{"HDR Video"}, Intent::hdr}, // letter case is ignored
        {{"High Dynamic Range Reference"}, Intent::hdr},
        {{"Standard Dynamic Range"}, Intent::sdr},
        {{"sRGB with PQ"}, Intent::hdr}, // HDR wins over SDR
        {{"Rec. 709"}, Intent::unknown}, // spaces and dots are not folded
        {{"Rec.709 Broadcast"}, Intent::sdr},
        {{"rec2100"}, Intent::hdr},
        {{"BT.2100 PQ"}, Intent::hdr},
        {{"BT709"}, Intent::sdr},
        {{"Deepquest Monitor"}, Intent::hdr},             // "pq" inside a longer word still counts
        {{"ŠDR Tone"}, Intent::sdr},                      // accents are ignored
        {{"high dynamic", "range"}, Intent::hdr},         // tokens match across the joining space
        {{"high dynamic", "", "range"}, Intent::unknown}, // an empty text still adds its space
        {{"내장 디스플레이", "SDR"}, Intent::sdr},
        {{}, Intent::unknown},
    };
    for (const auto& c : cases) {
        // Brackets keep the text boundaries visible in a failure: the row with an empty middle
        // text prints [high dynamic][][range].
        std::string shown;
        for (const auto& token : c.tokens) {
            shown += "[" + token + "]";
        }
        EXPECT_EQ(classifyDynamicRangeIntent(c.tokens), c.expected) << shown;
    }
}

TEST(DisplayProfileDynamicRangeIntentTest, ClassifiesAProfileByAllItsTexts) {
    struct Case {
        const char* name;
        std::optional<DisplayColorProfile> profile;
        Intent expected;
    };
    // "Office" alone decides nothing: with office-srgb.icc as the file name it becomes sdr, while
    // /srv/hdr/office.icc stays unknown because hdr stands only in a folder name.
    const Case cases[] = {
        {"no profile", std::nullopt, Intent::unknown},
        {"name only", profile("1", "Ulvo Reference 27"), Intent::unknown},
        {"mode description", profile("2", "Ulvo Reference 27", std::string("HDR")), Intent::hdr},
        {"file name with extension",
         profile("3", "Office", std::nullopt, std::string("/usr/share/color/icc/office-srgb.icc")), Intent::sdr},
        {"only the file name of the path counts",
         profile("4", "Office", std::nullopt, std::string("/srv/hdr/office.icc")), Intent::unknown},
        {"identifier", profile("bt2100-hlg", "Broadcast"), Intent::hdr},
        {"space written after the dot", profile("5", "Rec. 709"), Intent::unknown},
        {"another text saves it", profile("6", "Rec. 709", std::string("Rec709")), Intent::sdr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(classifyDynamicRangeIntent(c.profile), c.expected) << c.name;
    }
}

} // namespace
} // namespace ulvo
