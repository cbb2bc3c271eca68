/*
 * Checks text size, appearance and theme variant from two sides: the text that stores a value in
 * JSON, and the text shown to the user in Korean or English.
 */
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"
#include "Models/Preferences/Appearance.h"
#include "Models/Preferences/TextSize.h"
#include "Models/Theme/ThemeVariant.h"

namespace ulvo {
namespace {

using nlohmann::json;

// The stored texts are what older records and other processes hold; each case reads back its
// own text and nothing else.
TEST(InterfaceChoices, StoredTextsRoundTripAndUnknownTextsFail) {
    // A round trip alone would still pass if two stored names were swapped in both directions, so
    // some literal texts are pinned below.
    for (const auto size : textSizeAllCases) {
        EXPECT_EQ(json(size).get<TextSize>(), size);
    }
    for (const auto appearance : appearanceAllCases) {
        EXPECT_EQ(json(appearance).get<Appearance>(), appearance);
    }
    for (const auto variant : themeVariantAllCases) {
        EXPECT_EQ(json(variant).get<ThemeVariant>(), variant);
    }
    EXPECT_EQ(json(TextSize::extraLarge), "extraLarge");
    EXPECT_EQ(json(TextSize::veryLarge), "veryLarge");
    EXPECT_EQ(json(ThemeVariant::warm), "warm");
    // Matching is case sensitive: "ExtraLarge" is not "extraLarge". A number fails with the same
    // error type as an unknown text.
    EXPECT_THROW(json("ExtraLarge").get<TextSize>(), JSONDecodingError);
    EXPECT_THROW(json("auto").get<Appearance>(), JSONDecodingError);
    EXPECT_THROW(json(1).get<ThemeVariant>(), JSONDecodingError);
}

TEST(InterfaceChoices, TextsFollowTheLanguage) {
    EXPECT_EQ(labelText(TextSize::extraLarge, Language::english), "Larger");
    EXPECT_EQ(labelText(TextSize::extraLarge, Language::korean), "더 크게");
    EXPECT_EQ(detailText(TextSize::veryLarge, Language::english),
              "Use the largest text size; buttons and windows also grow, and long text wraps.");
    EXPECT_EQ(labelText(Appearance::dark, Language::korean), "다크");
    EXPECT_EQ(detailText(Appearance::system, Language::english), "Follow the desktop's light/dark mode.");
    // Shown names cannot be derived from stored ones: warm is shown as "기본", and precision as
    // "Monochrome".
    EXPECT_EQ(displayName(ThemeVariant::warm, Language::korean), "기본");
    EXPECT_EQ(displayName(ThemeVariant::precision, Language::english), "Monochrome");
}

} // namespace
} // namespace ulvo
