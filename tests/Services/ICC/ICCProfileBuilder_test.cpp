/*
 * Checks the bytes of generated ICC display profiles, from single encoded numbers up to whole
 * files. `build` makes a profile with a clock set by the test, so the creation date is known and
 * other bytes can be compared directly. Expected values come from byte lists written out here,
 * from golden files and from Little CMS, which reads the profiles independently of the builder.
 * Tests that use fixed tag offsets such as 276 depend on an empty description, because a longer
 * one pushes the later tags back.
 */
#include "Services/ICC/ICCProfileBuilder.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lcms2.h>

#include "Models/AdvancedColor/ColorMatrix3x3.h"
#include "Platform/Linux/LcmsColorProfileEngine.h"
#include "Platform/Shared/IccProfileDescription.h"
#include "Foundation/ManualClock.h"
#include "Services/ICC/ICCProfileVerification.h"

namespace ulvo {
namespace {

namespace Builder = ICCProfileBuilder;
using Bytes = ICCProfileBytes;
using Matrix = ColorMatrix3x3;

// 2026-03-01T14:05:09Z.
const Date creation{std::chrono::seconds(1772373909)};

// The caller has to keep `offset + size` within the bytes, as nothing is checked here.
Bytes slice(const Bytes& bytes, std::size_t offset, std::size_t size) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                 bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
}

// ICC numbers are big-endian: 00 00 01 80 reads as 384. Each byte is widened before the shift, so
// a high first byte cannot overflow a signed int.
std::uint32_t readUInt32(const Bytes& bytes, std::size_t offset) {
    return (std::uint32_t{bytes[offset]} << 24) | (std::uint32_t{bytes[offset + 1]} << 16) |
           (std::uint32_t{bytes[offset + 2]} << 8) | std::uint32_t{bytes[offset + 3]};
}

// Copies the characters alone, with no terminating zero.
Bytes ascii(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// A file that cannot be opened gives empty bytes, not an error, which is why the golden test
// checks a size first.
Bytes golden(const std::string& name) {
    std::ifstream in(std::string(ULVO_SOURCE_DIR) + "/tests/Services/ICC/golden/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A refused matrix is reported here and comes back as empty bytes, so the caller does not have to
// unwrap an optional.
Bytes build(const std::string& description, const Matrix& matrix, Date at = creation) {
    ManualClock clock(at);
    auto bytes = Builder::makeDisplayProfileData(description, matrix, clock);
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(Bytes{});
}

// Everything but the creation date.
void expectSameExceptDate(const Bytes& actual, const Bytes& expected, const std::string& context) {
    // Fatal, because the loop uses one index for both and would run past the end of a shorter
    // `expected`.
    ASSERT_EQ(actual.size(), expected.size()) << context;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (i >= Builder::creationDateOffset && i < Builder::creationDateOffset + Builder::creationDateSize) continue;
        EXPECT_EQ(actual[i], expected[i]) << context << ": byte " << i;
    }
}

const char* const exampleDescription =
    "Ulvo Advanced Color - Office Monitor 27 - Saturation 1.20 Vibrance 30 pct Hue -20 deg Grayscale 0 pct";

// The same settings that `exampleDescription` spells out: saturation 1.20, vibrance 30 percent as
// 0.3, hue -20 degrees, grayscale 0.
Matrix exampleMatrix() {
    return Matrix::advancedColor(AdvancedColorAdjustment{1.2, 0.3, -20, 0});
}

TEST(ICCProfileBuilderTest, MatchesTheGoldenProfilesExceptForTheDate) {
    ASSERT_EQ(golden("identity-empty-description.icc").size(), 384U) << "golden file missing";
    expectSameExceptDate(build("", Matrix::identity()), golden("identity-empty-description.icc"), "empty description");
    expectSameExceptDate(build(exampleDescription, exampleMatrix()), golden("office-monitor-example.icc"),
                         "example profile");
}

TEST(ICCProfileBuilderTest, WritesTheHeaderFields) {
    const Bytes profile = build("", Matrix::identity());
    ASSERT_EQ(profile.size(), 384U);
    struct Field {
        const char* name;
        std::size_t offset;
        Bytes expected;
    };
    // The size 00 00 01 80 is 384. The date holds six 16-bit numbers: 07 EA is 2026, then 3, 1,
    // 14, 5 and 9. D50 is in 16.16 fixed point: F6D6 is 63190 / 65536, about 0.9642, then 1.0, and
    // D32D is about 0.8249. The blocks join up without gaps, as 44 + 24 = 68 and 84 + 44 = 128,
    // where the tag table begins.
    const Field fields[] = {
        {"size", 0, {0x00, 0x00, 0x01, 0x80}},
        {"CMM", 4, {0, 0, 0, 0}},
        {"version 2.1", 8, {0x02, 0x10, 0x00, 0x00}},
        {"class", 12, ascii("mntr")},
        {"colour space", 16, ascii("RGB ")},
        {"connection space", 20, ascii("XYZ ")},
        {"creation date", 24, {0x07, 0xEA, 0x00, 0x03, 0x00, 0x01, 0x00, 0x0E, 0x00, 0x05, 0x00, 0x09}},
        {"magic", 36, ascii("acsp")},
        {"platform", 40, ascii("APPL")},
        {"flags, manufacturer, model, attributes, intent", 44, Bytes(24, 0)},
        {"D50 illuminant", 68, {0x00, 0x00, 0xF6, 0xD6, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xD3, 0x2D}},
        {"creator", 80, ascii("ULVO")},
        {"reserved", 84, Bytes(44, 0)},
        {"tag count", 128, {0, 0, 0, 8}},
    };
    for (const auto& field : fields) {
        EXPECT_EQ(slice(profile, field.offset, field.expected.size()), field.expected) << field.name;
    }
}

TEST(ICCProfileBuilderTest, LaysOutTheTagTableInOrder) {
    struct Layout {
        std::string description;
        std::size_t profileSize;
        std::vector<std::uint32_t> offsets;
        std::vector<std::uint32_t> sizes;
    };
    // Data starts at 132 + 8 × 12 = 228, after the count and eight table entries. Only the
    // description varies in size: 25 bytes plus the text, rounded up to a multiple of four. No
    // text gives 28, four characters give 29 and so 32, and nineteen give exactly 44. Every later
    // offset moves by the difference, so 256 becomes 272 for nineteen characters.
    const Layout layouts[] = {
        {"", 384, {228, 256, 276, 296, 316, 336, 352, 368}, {28, 20, 20, 20, 20, 16, 16, 16}},
        {"nineteen characters", 400, {228, 272, 292, 312, 332, 352, 368, 384}, {44, 20, 20, 20, 20, 16, 16, 16}},
        {"abcd", 388, {228, 260, 280, 300, 320, 340, 356, 372}, {32, 20, 20, 20, 20, 16, 16, 16}},
    };
    const char* signatures[] = {"desc", "wtpt", "rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC"};
    for (const auto& layout : layouts) {
        const Bytes profile = build(layout.description, Matrix::identity());
        ASSERT_EQ(profile.size(), layout.profileSize) << layout.description;
        EXPECT_EQ(readUInt32(profile, 0), layout.profileSize) << layout.description;
        for (std::size_t i = 0; i < 8; ++i) {
            // An entry is twelve bytes: signature, offset and size, four each.
            const std::size_t entry = 132 + i * 12;
            EXPECT_EQ(slice(profile, entry, 4), ascii(signatures[i])) << layout.description << " entry " << i;
            EXPECT_EQ(readUInt32(profile, entry + 4), layout.offsets[i]) << layout.description << " " << signatures[i];
            EXPECT_EQ(readUInt32(profile, entry + 8), layout.sizes[i]) << layout.description << " " << signatures[i];
        }
        // The three curves are equal, yet each has its own copy and offset, and the last one ends
        // the file.
        EXPECT_EQ(layout.offsets.back() + layout.sizes.back(), profile.size()) << "nothing after the last tag";
    }
}

TEST(ICCProfileBuilderTest, WritesColorantsWhitePointAndCurves) {
    const Bytes profile = build("", Matrix::identity());
    // The type name, four zero bytes, a count of one, the gamma and two bytes of padding. The
    // gamma has eight fraction bits: 2.2 × 256 = 563.2, rounded to 563, which is 02 33.
    const Bytes curve{0x63, 0x75, 0x72, 0x76, 0, 0, 0, 0, 0, 0, 0, 1, 0x02, 0x33, 0, 0};
    struct Tag {
        const char* name;
        std::size_t offset;
        Bytes expected;
    };
    // After the type name and four zero bytes come X, Y and Z in 16.16 fixed point. The Y values
    // of the three colorants, 14582, 46981 and 3973, add up to 65536, exactly the white point's Y
    // of 1.0.
    const Tag tags[] = {
        {"wtpt", 256, {0x58, 0x59, 0x5A, 0x20, 0,    0,    0,    0,    0x00, 0x00,
                       0xF6, 0xD6, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xD3, 0x2D}},
        {"rXYZ", 276, {0x58, 0x59, 0x5A, 0x20, 0,    0,    0,    0,    0x00, 0x00,
                       0x6F, 0xA3, 0x00, 0x00, 0x38, 0xF6, 0x00, 0x00, 0x03, 0x91}},
        {"gXYZ", 296, {0x58, 0x59, 0x5A, 0x20, 0,    0,    0,    0,    0x00, 0x00,
                       0x62, 0x94, 0x00, 0x00, 0xB7, 0x85, 0x00, 0x00, 0x18, 0xDC}},
        {"bXYZ", 316, {0x58, 0x59, 0x5A, 0x20, 0,    0,    0,    0,    0x00, 0x00,
                       0x24, 0xA1, 0x00, 0x00, 0x0F, 0x85, 0x00, 0x00, 0xB6, 0xD4}},
        {"rTRC", 336, curve},
        {"gTRC", 352, curve},
        {"bTRC", 368, curve},
        {"desc", 228, {0x64, 0x65, 0x73, 0x63, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& tag : tags) {
        EXPECT_EQ(slice(profile, tag.offset, tag.expected.size()), tag.expected) << tag.name;
    }
}

TEST(ICCProfileBuilderTest, ColorantsAreTheColumnsOfTheAdaptedMatrixTimesTheAdjustment) {
    // Swapping red and green inputs swaps the red and green colorants.
    const Matrix swap{{{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}}};
    const Bytes swapped = build("", swap);
    const Bytes plain = build("", Matrix::identity());
    EXPECT_EQ(slice(swapped, 276, 20), slice(plain, 296, 20)) << "red colorant is sRGB green";
    EXPECT_EQ(slice(swapped, 296, 20), slice(plain, 276, 20)) << "green colorant is sRGB red";
    EXPECT_EQ(slice(swapped, 316, 20), slice(plain, 316, 20));

    // Little CMS reads back what the adjustment makes of each primary.
    const Bytes example = build(exampleDescription, exampleMatrix());
    // The adjustment is on the right, so it acts on RGB before the conversion to XYZ, and column i
    // is the colour that primary i turns into. The other order would mix X, Y and Z instead of the
    // inputs.
    const Matrix colorants = Builder::srgbD50RGBToXYZ().multiplied(exampleMatrix());
    cmsHPROFILE profile = cmsOpenProfileFromMem(example.data(), static_cast<cmsUInt32Number>(example.size()));
    ASSERT_NE(profile, nullptr);
    const cmsTagSignature signatures[] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
    for (std::size_t column = 0; column < 3; ++column) {
        // The pointer belongs to the profile: it is not freed here and must not be used after the
        // profile is closed.
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, signatures[column]));
        ASSERT_NE(xyz, nullptr);
        // The tolerance is one step of the 16.16 format; rounding alone costs at most half a step.
        EXPECT_NEAR(xyz->X, colorants.rows[0][column], 1.0 / 65536) << column;
        EXPECT_NEAR(xyz->Y, colorants.rows[1][column], 1.0 / 65536) << column;
        EXPECT_NEAR(xyz->Z, colorants.rows[2][column], 1.0 / 65536) << column;
    }
    cmsCloseProfile(profile);
    // The description is plain ASCII, so it comes back unchanged.
    EXPECT_EQ(platform::iccProfileDescription(std::string(example.begin(), example.end())), exampleDescription);
}

TEST(ICCProfileBuilderTest, LittleCMSAcceptsTheProfilesUnchanged) {
    // From no change at all to the singular matrix, which has no inverse, and a strong adjustment
    // with the hue turned by 180 degrees.
    const Matrix matrices[] = {
        Matrix::identity(),
        exampleMatrix(),
        Matrix::advancedColor(AdvancedColorAdjustment{1, 0, 0, 1}), // singular: every colour grey
        Matrix::advancedColor(AdvancedColorAdjustment{2, 1, 180, 0}),
    };
    for (const auto& matrix : matrices) {
        const Bytes bytes = build("Ulvo Advanced Color - test", matrix);
        const auto verified = verifiedICCProfileData(bytes, platform::LcmsColorProfileEngine());
        // The result holds either the bytes or an error. The message that reads the error is
        // evaluated only when this fails, so std::get does not throw on success.
        ASSERT_TRUE(std::holds_alternative<Bytes>(verified))
            << std::get<GeneratedAdvancedColorProfileError>(verified).errorDescription();
        // Verification hands back the same bytes, not a profile that the engine has written anew.
        EXPECT_EQ(std::get<Bytes>(verified), bytes);
    }
}

TEST(ICCProfileBuilderTest, ProfilesFromTheSameInputsDifferOnlyInTheirDate) {
    const Bytes first = build(exampleDescription, exampleMatrix(), creation);
    // 400 days and 61 seconds after 2026-03-01 14:05:09 is 2027-04-05 14:06:10, so each date field
    // except the hour changes.
    const Bytes second =
        build(exampleDescription, exampleMatrix(), creation + std::chrono::hours(24 * 400) + std::chrono::seconds(61));
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        // The range is written as numbers, so a wrong date offset in the builder's own constants
        // would show here.
        const bool isDate = i >= 24 && i < 36;
        if (!isDate) {
            EXPECT_EQ(first[i], second[i]) << "byte " << i;
        }
    }
    EXPECT_NE(slice(first, 24, 12), slice(second, 24, 12));
    EXPECT_EQ(slice(second, 24, 12), (Bytes{0x07, 0xEB, 0x00, 0x04, 0x00, 0x05, 0x00, 0x0E, 0x00, 0x06, 0x00, 0x0A}));
}

TEST(ICCProfileBuilderTest, EncodesDatesInUTC) {
    struct Case {
        Date date;
        Bytes expected;
    };
    // Each field takes two bytes, the year first: 07 B2 is 1970 and 07 E8 is 2024. For the date
    // before 1970 the day has to be rounded down: -1 / 86400 cut towards zero would give 1 January
    // 1970 with a negative time.
    const Case cases[] = {
        {Date(std::chrono::seconds(0)), {0x07, 0xB2, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0}},
        // One second before midnight on a leap day.
        {Date(std::chrono::seconds(1709251199)), {0x07, 0xE8, 0, 2, 0, 29, 0, 23, 0, 59, 0, 59}},
        // Fractions of a second are dropped.
        {Date(std::chrono::milliseconds(1772373909999)), {0x07, 0xEA, 0, 3, 0, 1, 0, 14, 0, 5, 0, 9}},
        // Before 1970.
        {Date(std::chrono::seconds(-1)), {0x07, 0xB1, 0, 12, 0, 31, 0, 23, 0, 59, 0, 59}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(Builder::dateTimeData(testCase.date), testCase.expected);
    }
}

TEST(ICCProfileBuilderTest, FixedPointNumbersRoundHalfAwayFromZeroAndSaturate) {
    struct Case {
        double value;
        Bytes expected;
    };
    // A value is multiplied by 65536, rounded and stored in two's complement, so -1.0 is FF FF 00
    // 00. Half a step becomes one step away from zero on either side: 1 for plus, FF FF FF FF for
    // minus. The format ends just below 32768, so 40000 and infinity stop at the largest number
    // and -40000 at the smallest. NaN becomes zero.
    const Case cases[] = {
        {1.0, {0x00, 0x01, 0x00, 0x00}},
        {-1.0, {0xFF, 0xFF, 0x00, 0x00}},
        {0.5 / 65536, {0x00, 0x00, 0x00, 0x01}},
        {-0.5 / 65536, {0xFF, 0xFF, 0xFF, 0xFF}},
        {0.49 / 65536, {0x00, 0x00, 0x00, 0x00}},
        {40000, {0x7F, 0xFF, 0xFF, 0xFF}},
        {-40000, {0x80, 0x00, 0x00, 0x00}},
        {std::numeric_limits<double>::infinity(), {0x7F, 0xFF, 0xFF, 0xFF}},
        {std::numeric_limits<double>::quiet_NaN(), {0x00, 0x00, 0x00, 0x00}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(Builder::s15Fixed16Number(testCase.value), testCase.expected) << testCase.value;
    }
    // X, Y and Z saturate separately, so one that is out of range leaves the others as they are.
    EXPECT_EQ(Builder::xyzNumber({40000, -40000, 0}),
              (Bytes{0x7F, 0xFF, 0xFF, 0xFF, 0x80, 0x00, 0x00, 0x00, 0, 0, 0, 0}));
}

TEST(ICCProfileBuilderTest, CurveGammaIsClampedToItsUnsignedRange) {
    // Gamma is multiplied by 256 and rounded, so 1.0 + 0.5 / 256 gives 256.5 and then 257, or 01
    // 01. The smallest value written is one step, not zero, so 0.0 and -3 both give 00 01. The
    // largest is FF FF, just under 256.
    const std::pair<double, Bytes> cases[] = {
        {2.2, {0x02, 0x33}}, {1.0, {0x01, 0x00}}, {0.0, {0x00, 0x01}},
        {-3, {0x00, 0x01}},  {1e6, {0xFF, 0xFF}}, {1.0 + 0.5 / 256, {0x01, 0x01}},
    };
    for (const auto& [gamma, expected] : cases) {
        const Bytes tag = Builder::curveTag(gamma);
        ASSERT_EQ(tag.size(), 16U);
        EXPECT_EQ(slice(tag, 12, 2), expected) << gamma;
    }
}

TEST(ICCProfileBuilderTest, DescriptionTagsArePaddedASCII) {
    struct Case {
        const char* name;
        std::string text;
        std::string written;
    };
    // Replacement goes by scalar, not by byte: the first letter takes two bytes in UTF-8 and each
    // Korean syllable three, yet each leaves one question mark. In the last text C3 opens a
    // two-byte sequence that 28 cannot continue, and this one error replaces the whole text, not
    // just the bad byte.
    const Case cases[] = {
        {"empty", "", ""},
        {"plain", "Office", "Office"},
        {"each non-ASCII scalar becomes one question mark", "Écran 모니터", "?cran ???"},
        {"text that is not UTF-8 gives way to the fallback", std::string("Bad \xC3\x28 bytes"), "Ulvo Advanced Color"},
    };
    for (const auto& testCase : cases) {
        const Bytes tag = Builder::textDescriptionTag(testCase.text);
        const std::size_t n = testCase.written.size();
        // Integer division rounds up to a multiple of four. "Office" has n = 6, so 34 / 4 = 8 and
        // the tag is 32 bytes.
        EXPECT_EQ(tag.size(), (25 + n + 3) / 4 * 4) << testCase.name;
        EXPECT_EQ(slice(tag, 0, 4), ascii("desc")) << testCase.name;
        // The stored length counts the terminating zero, so empty text is stored as 1.
        EXPECT_EQ(readUInt32(tag, 8), n + 1) << testCase.name;
        EXPECT_EQ(slice(tag, 12, n), ascii(testCase.written)) << testCase.name;
        // The rest is zero: the text's terminator, twelve more bytes and up to three of padding.
        EXPECT_EQ(slice(tag, 12 + n, tag.size() - 12 - n), Bytes(tag.size() - 12 - n, 0)) << testCase.name;
    }
    // Nine lengths in a row cover every remainder of 25 + n divided by four. An unpadded tag would
    // leave the offsets of the tags after it off a four-byte boundary.
    for (std::size_t n = 0; n < 9; ++n) {
        EXPECT_EQ(Builder::textDescriptionTag(std::string(n, 'x')).size() % 4, 0U) << n;
    }
}

TEST(ICCProfileBuilderTest, MatricesThatAreNotFiniteAreNeverWritten) {
    ManualClock clock(creation);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // One bad entry among good ones, in different rows, so checking only the first row or the
    // diagonal would not be enough.
    const std::pair<const char*, Matrix> cases[] = {
        {"NaN", Matrix{{{{1, 0, 0}, {0, nan, 0}, {0, 0, 1}}}}},
        {"infinity", Matrix{{{{1, 0, 0}, {0, 1, 0}, {-infinity, 0, 1}}}}},
    };
    for (const auto& [name, matrix] : cases) {
        // The matrix has to be refused before its numbers are encoded, because the encoder turns
        // NaN into zero and clamps infinity, and the result would look like an ordinary profile.
        EXPECT_EQ(Builder::makeDisplayProfileData("x", matrix, clock), std::nullopt) << name;
    }
    Matrix large = Matrix::identity();
    large.rows[0][0] = 1e6;
    EXPECT_TRUE(Builder::makeDisplayProfileData("x", large, clock).has_value()) << "large but finite saturates";
}

} // namespace
} // namespace ulvo
