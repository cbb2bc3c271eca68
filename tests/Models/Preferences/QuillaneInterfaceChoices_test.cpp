/*
 * Checks the stored JSON texts and the displayed texts of three interface choices: text size,
 * appearance and theme variant. One test sends the listed cases through JSON and back, the other
 * pins labels and descriptions in English and Korean.
 */
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"
#include "Models/Preferences/QuillaneAppearance.h"
#include "Models/Preferences/QuillaneTextSize.h"
#include "Models/Theme/QuillaneThemeVariant.h"

namespace ulvo {
namespace {

using nlohmann::json;

// The stored texts are what older records and other processes hold; each case reads back its
// own text and nothing else.
TEST(QuillaneInterfaceChoices, StoredTextsRoundTripAndUnknownTextsFail) {
    for (const auto size : quillaneTextSizeAllCases) {
        EXPECT_EQ(json(size).get<QuillaneTextSize>(), size);
    }
    for (const auto appearance : quillaneAppearanceAllCases) {
        EXPECT_EQ(json(appearance).get<QuillaneAppearance>(), appearance);
    }
    for (const auto variant : quillaneThemeVariantAllCases) {
        EXPECT_EQ(json(variant).get<QuillaneThemeVariant>(), variant);
    }
    // A round trip alone would still pass if a stored text were renamed for writing and reading
    // together, so some texts are pinned literally.
    EXPECT_EQ(json(QuillaneTextSize::extraLarge), "extraLarge");
    EXPECT_EQ(json(QuillaneTextSize::veryLarge), "veryLarge");
    EXPECT_EQ(json(QuillaneThemeVariant::warm), "warm");
    // Matching is case-sensitive: "extraLarge" reads, "ExtraLarge" does not. A number fails like
    // an unknown text, with an error and no fallback value.
    EXPECT_THROW(json("ExtraLarge").get<QuillaneTextSize>(), JSONDecodingError);
    EXPECT_THROW(json("auto").get<QuillaneAppearance>(), JSONDecodingError);
    EXPECT_THROW(json(1).get<QuillaneThemeVariant>(), JSONDecodingError);
}

TEST(QuillaneInterfaceChoices, TextsFollowTheLanguage) {
    // Labels are separate from case names: extraLarge shows as "Larger".
    EXPECT_EQ(labelText(QuillaneTextSize::extraLarge, QuillaneLanguage::english), "Larger");
    EXPECT_EQ(labelText(QuillaneTextSize::extraLarge, QuillaneLanguage::korean), "더 크게");
    EXPECT_EQ(detailText(QuillaneTextSize::veryLarge, QuillaneLanguage::english),
              "Use the largest text size; buttons and windows also grow, and long text wraps.");
    EXPECT_EQ(labelText(QuillaneAppearance::dark, QuillaneLanguage::korean), "다크");
    EXPECT_EQ(detailText(QuillaneAppearance::system, QuillaneLanguage::english),
              "Follow the desktop's light/dark mode.");
    EXPECT_EQ(displayName(QuillaneThemeVariant::warm, QuillaneLanguage::korean), "기본");
    EXPECT_EQ(displayName(QuillaneThemeVariant::precision, QuillaneLanguage::english), "Monochrome");
}

} // namespace
} // namespace ulvo
