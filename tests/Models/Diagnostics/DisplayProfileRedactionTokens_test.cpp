/*
 * Pins down which strings of a display's colour profile are collected as redaction tokens, and in
 * what order. The profile tests compare the whole vector, so a dropped duplicate, a reordering or
 * an extra text fails them. The append step is also called directly, to check that a missing or
 * blank text leaves the list untouched.
 */
#include "Models/Diagnostics/DisplayProfileRedactionTokens.h"

#include <gtest/gtest.h>

namespace ulvo {
namespace {

TEST(DisplayProfileRedactionTokensTest, AProfileWithAFileGivesItsNamesAndEveryFormOfItsLocation) {
    DisplayColorProfile profile;
    profile.id = " profile-7 ";
    profile.name = "Studio Panel D65";
    profile.modeDescription = "ignored while the name is set";
    // The space and the Hangul make the two spellings of the location differ: the URL form writes
    // the space as %20 and each syllable as three percent-encoded UTF-8 bytes, while the path form
    // keeps both as they are.
    profile.url = std::filesystem::path("/home/kim/Color Profiles/스튜디오.icc");
    EXPECT_EQ(DisplayProfileRedactionTokens::tokens({profile}),
              (std::vector<std::string>{
                  "profile-7",
                  "Studio Panel D65",
                  "Studio Panel D65",
                  "file:///home/kim/Color%20Profiles/%EC%8A%A4%ED%8A%9C%EB%94%94%EC%98%A4.icc",
                  "/home/kim/Color Profiles/스튜디오.icc",
                  "스튜디오.icc",
                  "스튜디오",
                  "/home/kim/Color Profiles",
              }));
}

TEST(DisplayProfileRedactionTokensTest, ABlankNameFallsBackToTheModeDescriptionAndBlankTextsAreSkipped) {
    DisplayColorProfile profile;
    profile.id = "42";
    profile.name = "  \n";
    profile.modeDescription = " Wide Gamut ";
    // id, display name (the trimmed mode description), mode description; no blank name, no file.
    EXPECT_EQ(DisplayProfileRedactionTokens::tokens({profile}),
              (std::vector<std::string>{"42", "Wide Gamut", "Wide Gamut"}));

    std::vector<std::string> tokens;
    DisplayProfileRedactionTokens::appendToken(std::nullopt, tokens);
    DisplayProfileRedactionTokens::appendToken(std::string(" \t"), tokens);
    EXPECT_TRUE(tokens.empty());
}

} // namespace
} // namespace ulvo
