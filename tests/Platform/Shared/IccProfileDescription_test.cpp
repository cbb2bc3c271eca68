/*
 * Feeds profiles built in memory to the description reader, first well-formed ones, then damaged
 * ones, and last through files on disk. The builders fix the layout: the tag count is at byte 128,
 * the single tag entry at 132 and the tag data at 144. The damaged cases rely on these offsets, so
 * a change to the builders must be carried over to them.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Platform/Shared/IccProfileBytes.h"
#include "Platform/Shared/IccProfileDescription.h"
#include "Support/TempDir.h"

namespace ulvo::platform {
namespace {

using ulvo::platform::test::iccProfileWithDescriptionTag;
using ulvo::platform::test::multiLocalizedTag;
using ulvo::platform::test::textDescriptionTag;

TEST(IccProfileDescription, ReadsVersionTwoAndFourDescriptions) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::string> description;
    };
    // An empty description and no description are different results. The English record stands
    // second, so taking the first record would fail, and U+1F5A5 needs a surrogate pair in UTF-16.
    const Case cases[] = {
        {"text description", iccProfileWithDescriptionTag(textDescriptionTag("Ulvo Advanced Color - Office")),
         "Ulvo Advanced Color - Office"},
        {"empty text description", iccProfileWithDescriptionTag(textDescriptionTag("")), ""},
        {"English record preferred",
         iccProfileWithDescriptionTag(multiLocalizedTag({{"koKR", u"모니터"}, {"enUS", u"Monitor"}})), "Monitor"},
        {"first record without English",
         iccProfileWithDescriptionTag(multiLocalizedTag({{"koKR", u"모니터 \U0001F5A5"}})), "모니터 \U0001F5A5"},
        {"other tag type", iccProfileWithDescriptionTag("XYZ " + std::string(16, '\0')), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(iccProfileDescription(c.bytes), c.description) << c.name;
}

TEST(IccProfileDescription, RejectsMalformedProfiles) {
    const auto good = iccProfileWithDescriptionTag(textDescriptionTag("Display"));
    auto wrongSignature = good;
    wrongSignature[36] = 'x';
    auto overlongTag = good;
    overlongTag[143] = '\x7F'; // the tag claims more bytes than the file has
    auto overlongText = good;
    overlongText[144 + 11] = '\x7F'; // the text claims more bytes than its tag
    auto tooManyTags = good;
    // Byte 131 is the low byte of the tag count: 127 entries of 12 bytes need 1524 bytes, but the
    // whole profile has 176.
    tooManyTags[131] = '\x7F';
    auto shortDeclaredSize = good;
    // The declared size drops from 176 to 100, less than the 128-byte header.
    shortDeclaredSize[3] = 100;

    for (const auto& bytes : {std::string(), good.substr(0, 131), wrongSignature, overlongTag, overlongText,
                              tooManyTags, shortDeclaredSize})
        EXPECT_EQ(iccProfileDescription(bytes), std::nullopt);
    // The untouched profile still reads, so each rejection above comes from its one change.
    EXPECT_EQ(iccProfileDescription(good), "Display");
}

TEST(IccProfileDescription, ReadsFilesAndIgnoresWhatIsNotAFile) {
    ulvo::test::TempDir dir;
    std::ofstream(dir / "p.icc", std::ios::binary) << iccProfileWithDescriptionTag(textDescriptionTag("From file"));
    EXPECT_EQ(iccProfileFileDescription(dir / "p.icc"), "From file");
    EXPECT_EQ(iccProfileFileDescription(dir / "missing.icc"), std::nullopt);
    EXPECT_EQ(iccProfileFileDescription(dir.path()), std::nullopt);
}

} // namespace
} // namespace ulvo::platform
