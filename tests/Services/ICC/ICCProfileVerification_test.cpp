/*
 * Checks the verification step that stands between building a display profile and using it. Tests
 * start from one sound profile made by ICCProfileBuilder, damage chosen bytes in a copy, and pass
 * the copy to verifiedICCProfileData, which gives back either the same bytes or an error. Two
 * kinds of failure are kept apart: bytes that cannot be opened as a profile, and profiles that
 * open but break a rule, which must also name a reason. The parameterised tests run against both
 * colour engines, so the two have to agree on each outcome. The damage is placed by fixed byte
 * offsets, so a change in the builder's layout means revising those numbers.
 */
#include "Services/ICC/ICCProfileVerification.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "Foundation/ManualClock.h"
#include "Models/Localization/EnglishRuntimeLocalization.h"
#include "Platform/ColorProfileEngine.h"
#include "Platform/Linux/LcmsColorProfileEngine.h"
#include "Platform/Simulated/SimulatedColorProfileEngine.h"

namespace ulvo {
namespace {

using Bytes = ICCProfileBytes;
using Error = GeneratedAdvancedColorProfileError;

// The fixed Korean opening of a verification failure, ending in a space because the reason follows
// directly.
const std::string verificationPrefix = "생성한 색상 프로파일 검증에 실패했습니다. ";

// The baseline that the corruption cases change. The clock is passed in, so the builder need not
// read the real time. value() throws if no profile was built, which fails the calling test.
Bytes validProfile() {
    ManualClock clock;
    return ICCProfileBuilder::makeDisplayProfileData("", ColorMatrix3x3::identity(), clock).value();
}

// Writes big-endian, the byte order of ICC numbers: 388 is 0x184 and becomes 00 00 01 84. Nothing
// checks the range, so offset + 3 must lie inside the profile.
void putUInt32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value >> 24);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 16);
    bytes[offset + 2] = static_cast<std::uint8_t>(value >> 8);
    bytes[offset + 3] = static_cast<std::uint8_t>(value);
}

// Overwrites text.size() bytes in place without a terminator, so the profile keeps its length.
// Four-letter signatures need all four characters, which is why "Lab " carries its space.
void putText(Bytes& bytes, std::size_t offset, const std::string& text) {
    std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Offsets of the table entries of validProfile(): tag i's entry starts at 132 + 12 i.
constexpr std::size_t entry(std::size_t tag) {
    // Within an entry the signature is at +0, the data offset at +4 and the data size at +8. Tag 7
    // starts at 132 + 84 = 216, so a table of eight entries ends at 228.
    return 132 + 12 * tag;
}

// The English interface shows the reason in English, not in Korean inside an English sentence.
void expectVerificationReasonInEnglish(const Error& error) {
    // Translates the whole sentence, prefix and reason together. One Hangul syllable left anywhere
    // fails the check; the English wording itself is not compared.
    const auto english = EnglishRuntimeLocalization::translate(error.errorDescription());
    EXPECT_FALSE(EnglishRuntimeLocalization::containsHangulSyllable(english)) << english;
}

// Every case holds for a desktop's engine (Little CMS) and for the simulated one alike.
class ICCProfileVerificationTest : public ::testing::TestWithParam<const platform::ColorProfileEngine*> {
protected:
    // GetParam() is the engine of the current run, so a test body never names one itself.
    std::variant<Bytes, Error> verify(const Bytes& bytes) const { return verifiedICCProfileData(bytes, *GetParam()); }
};

// The suite stores pointers to these two engines, so they live at namespace scope and outlast the
// tests that use them.
const platform::sim::SimulatedColorProfileEngine simulatedVerificationEngine;
const platform::LcmsColorProfileEngine littleCMSVerificationEngine;

INSTANTIATE_TEST_SUITE_P(Engines, ICCProfileVerificationTest,
                         ::testing::Values(&littleCMSVerificationEngine, &simulatedVerificationEngine),
                         [](const ::testing::TestParamInfo<const platform::ColorProfileEngine*>& info) {
                             // Names the runs by comparing addresses. A third engine would also be
                             // called "System" here, and gtest requires distinct names, so adding
                             // one means extending this choice.
                             return info.param == &simulatedVerificationEngine ? std::string("Simulated")
                                                                               : std::string("System");
                         });

TEST_P(ICCProfileVerificationTest, ReturnsTheCheckedBytesThemselves) {
    const Bytes profile = validProfile();
    const auto verified = verify(profile);
    // The streamed text is evaluated only if the assertion fails, so std::get<Error> does not
    // throw when the variant holds bytes.
    ASSERT_TRUE(std::holds_alternative<Bytes>(verified)) << std::get<Error>(verified).errorDescription();
    EXPECT_EQ(std::get<Bytes>(verified), profile);
}

// Damage that leaves no readable profile. 100 bytes fall short of the 128-byte header, offset 36
// holds the profile file signature, and a tag count of 40 would need 132 + 12 * 40 = 612 bytes.
// Entry 3 is already gXYZ, so renaming entry 4 makes a duplicate.
TEST_P(ICCProfileVerificationTest, BytesThatCannotBeOpenedFailCreation) {
    const std::pair<const char*, std::function<void(Bytes&)>> cases[] = {
        {"empty", [](Bytes& bytes) { bytes.clear(); }},
        {"shorter than a header", [](Bytes& bytes) { bytes.resize(100); }},
        {"no profile signature", [](Bytes& bytes) { putText(bytes, 36, "xxxx"); }},
        {"all zeros", [](Bytes& bytes) { bytes.assign(bytes.size(), 0); }},
        {"tag table longer than the profile", [](Bytes& bytes) { putUInt32(bytes, 128, 40); }},
        {"tag listed twice", [](Bytes& bytes) { putText(bytes, entry(4), "gXYZ"); }},
    };
    for (const auto& [name, corrupt] : cases) {
        // A new copy for each case keeps one case's damage out of the next.
        Bytes bytes = validProfile();
        corrupt(bytes);
        const auto verified = verify(bytes);
        // Has to be an ASSERT: std::get<Error> below would throw if verification had accepted the
        // bytes.
        ASSERT_TRUE(std::holds_alternative<Error>(verified)) << name;
        EXPECT_EQ(std::get<Error>(verified), Error::of(Error::Case::profileCreationFailed)) << name;
    }
}

// These profiles get past opening, so the refusal has to come from the later checks, and its
// reason must point at the damaged part.
TEST_P(ICCProfileVerificationTest, ProfilesThatOpenButAreNotSoundFailVerificationWithAReason) {
    struct Case {
        const char* name;
        std::function<void(Bytes&)> corrupt;
        // A piece of the reason.
        std::string reason;
    };
    // Four extra bytes give 388, so the sound profile has 384. Header fields sit at 0 (size), 8
    // (major version), 12 (class), 16 (colour space) and 20 (connection space). Data starts at
    // 228, so a tag offset of 200 lies in the table; 338 is not a multiple of 4; 284 falls inside
    // rXYZ, which starts at 276. The reason is matched by a number, a signature or a Korean word,
    // not by the full sentence.
    const Case cases[] = {
        {"size field larger than the data", [](Bytes& b) { putUInt32(b, 0, 388); }, "388"},
        {"trailing bytes", [](Bytes& b) { b.insert(b.end(), 4, 0); }, "388"},
        {"version 3", [](Bytes& b) { b[8] = 3; }, "버전"},
        {"not a display class", [](Bytes& b) { putText(b, 12, "scnr"); }, "scnr"},
        {"grey colour space", [](Bytes& b) { putText(b, 16, "GRAY"); }, "GRAY"},
        {"Lab connection space", [](Bytes& b) { putText(b, 20, "Lab "); }, "Lab "},
        {"missing curve", [](Bytes& b) { putText(b, entry(6), "xTRC"); }, "gTRC"},
        {"colorant of the wrong type", [](Bytes& b) { putText(b, 276, "curv"); }, "rXYZ"},
        {"tag beyond the end", [](Bytes& b) { putUInt32(b, entry(7) + 4, 372); }, "bTRC"},
        {"tag inside the tag table", [](Bytes& b) { putUInt32(b, entry(1) + 4, 200); }, "wtpt"},
        {"tag off a 4-byte boundary", [](Bytes& b) { putUInt32(b, entry(5) + 4, 338); }, "rTRC"},
        {"overlapping tags", [](Bytes& b) { putUInt32(b, entry(3) + 4, 284); }, "겹칩니다"},
        {"tag shorter than its type", [](Bytes& b) { putUInt32(b, entry(1) + 8, 4); }, "wtpt"},
        {"description longer than its tag", [](Bytes& b) { putUInt32(b, 228 + 8, 1000); }, "desc"},
    };
    for (const auto& testCase : cases) {
        Bytes bytes = validProfile();
        testCase.corrupt(bytes);
        const auto verified = verify(bytes);
        ASSERT_TRUE(std::holds_alternative<Error>(verified)) << testCase.name;
        const auto& error = std::get<Error>(verified);
        // Compares only the kind, because the full error also carries the reason, which differs
        // from case to case.
        EXPECT_EQ(error.kind, Error::Case::profileVerificationFailed)
            << testCase.name << ": " << error.errorDescription();
        EXPECT_TRUE(error.errorDescription().starts_with(verificationPrefix)) << testCase.name;
        EXPECT_NE(error.verificationMessage.find(testCase.reason), std::string::npos)
            << testCase.name << ": " << error.verificationMessage;
        // The helper's assertion would otherwise report only its own line, without saying which
        // case failed.
        SCOPED_TRACE(testCase.name);
        expectVerificationReasonInEnglish(error);
    }
}

TEST_P(ICCProfileVerificationTest, TagsSharingOneBlockAreAllowed) {
    // The three curves are identical, so all three entries may point at the first one's data.
    Bytes bytes = validProfile();
    // Entry 5 already points at 336, so all three curves now start at the same place. Sharing a
    // whole block differs from the partial overlap refused above. The old gTRC and bTRC data stay
    // in the profile with no entry pointing at them, which is accepted too.
    putUInt32(bytes, entry(6) + 4, 336);
    putUInt32(bytes, entry(7) + 4, 336);
    const auto verified = verify(bytes);
    EXPECT_TRUE(std::holds_alternative<Bytes>(verified)) << std::get<Error>(verified).errorDescription();
}

std::uint32_t readUInt32ForProfileTest(const Bytes& bytes, std::size_t offset) {
    // Each byte is widened to 32 unsigned bits before shifting; a plain byte would be promoted to
    // int, and a high bit shifted by 24 would land in the sign.
    return (std::uint32_t{bytes[offset]} << 24) | (std::uint32_t{bytes[offset + 1]} << 16) |
           (std::uint32_t{bytes[offset + 2]} << 8) | std::uint32_t{bytes[offset + 3]};
}

TEST_P(ICCProfileVerificationTest, AProfileThatCannotBeDisplayedIntoFailsVerification) {
    // Three equal colorants: every colour is one grey, and nothing can be converted into the
    // profile, although converting out of it works.
    Bytes bytes = validProfile();
    // Three times this colour is (0.9642, 0.9999, 0.8250), close to the D50 white, so white still
    // adds up. Only the colorant matrix is singular and has no inverse.
    const auto grey = ICCProfileBuilder::xyzTag({0.3214, 0.3333, 0.2750});
    // Entries 2, 3 and 4 are the red, green and blue colorants.
    for (std::size_t tag : {2, 3, 4}) {
        const auto offset = readUInt32ForProfileTest(bytes, entry(tag) + 4);
        // Equal sizes let the copy replace the tag in place, without touching its neighbours or
        // the table. The structure stays sound, so the failure must come from the colour
        // conversion.
        ASSERT_EQ(readUInt32ForProfileTest(bytes, entry(tag) + 8), grey.size());
        std::copy(grey.begin(), grey.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    const auto verified = verify(bytes);
    ASSERT_TRUE(std::holds_alternative<Error>(verified));
    EXPECT_EQ(std::get<Error>(verified).kind, Error::Case::profileVerificationFailed);
    EXPECT_NE(std::get<Error>(verified).verificationMessage.find("화면에 색을 표시할 수 없습니다"), std::string::npos)
        << std::get<Error>(verified).verificationMessage;
    expectVerificationReasonInEnglish(std::get<Error>(verified));
}

// A matrix that removes all colour would give the singular colorants refused above. The builder
// has to keep a trace of colour so that such settings still produce a profile both engines accept.
TEST_P(ICCProfileVerificationTest, ProfilesThatLeaveNoColourAreStillUsableBothWays) {
    struct NoColourCase {
        const char* name;
        AdvancedColorAdjustment adjustment;
    } const cases[] = {
        {"saturation 0", {.saturation = 0}},
        {"grayscale 100 %", {.grayscaleAmount = 1}},
        {"both", {.saturation = 0, .grayscaleAmount = 1}},
        {"grayscale 99 %", {.grayscaleAmount = 0.99}},
        {"saturation 0 turned", {.saturation = 0, .hueRotationDegrees = 90}},
    };
    ManualClock clock;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto matrix = ColorMatrix3x3::advancedColor(c.adjustment);
        const auto bytes = ICCProfileBuilder::makeDisplayProfileData("grey", matrix, clock);
        // Stops the test before the empty result would be dereferenced below.
        ASSERT_TRUE(bytes);
        const auto verified = verify(*bytes);
        EXPECT_TRUE(std::holds_alternative<Bytes>(verified)) << std::get<Error>(verified).errorDescription();
        // As little colour as a usable profile allows is kept: the colorants are just past the
        // determinant colour engines need.
        const auto& m = ICCProfileBuilder::invertibleColorants(matrix).rows;
        // Determinant of the 3x3 colorant matrix, expanded along its first row. Zero would mean
        // the three colorants lie in one plane and cannot be inverted.
        const double determinant = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                                   m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                                   m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        EXPECT_GE(std::abs(determinant), ICCProfileBuilder::minimumColorantDeterminant);
        // The upper bound catches a builder that puts back more colour than is needed; the
        // absolute value leaves the sign out of it.
        EXPECT_LT(std::abs(determinant), 2 * ICCProfileBuilder::minimumColorantDeterminant);
    }
}

// Needs no engine, so it is a plain TEST and runs once. Matrices that are already invertible must
// come through exactly, with no colour added.
TEST(ICCProfileVerificationTest, InvertibleMatricesKeepTheirColorants) {
    const auto& srgb = ICCProfileBuilder::srgbD50RGBToXYZ();
    EXPECT_EQ(ICCProfileBuilder::invertibleColorants(ColorMatrix3x3::identity()), srgb);
    const auto halfGrey = ColorMatrix3x3::advancedColor({.grayscaleAmount = 0.5});
    // The order matters: the sRGB colorants are multiplied by the adjustment, not the other way
    // round. The comparison is exact, so even a tiny correction would fail.
    EXPECT_EQ(ICCProfileBuilder::invertibleColorants(halfGrey), srgb.multiplied(halfGrey));
}

// Pins the Korean text of each listed error. An empty reason leaves the prefix with its trailing
// space, and only a verification failure takes its message into the comparison.
TEST(GeneratedAdvancedColorProfileErrorTest, TextsAndEquality) {
    const std::pair<Error, std::string> texts[] = {
        {Error::profileVerificationFailed("이유"), "생성한 색상 프로파일 검증에 실패했습니다. 이유"},
        {Error::profileVerificationFailed(""), "생성한 색상 프로파일 검증에 실패했습니다. "},
        {Error::of(Error::Case::neutralAdjustment), "채도·색감 강화·색조·흑백이 기본값이라 만들 프로파일이 없습니다."},
        {Error::of(Error::Case::profileCreationFailed), "생성한 색상 프로파일을 시스템이 읽지 못했습니다."},
        {Error::of(Error::Case::profileDataCopyFailed), "색상 프로파일 파일을 만들지 못했습니다."},
        {Error::of(Error::Case::profileFileNotFound), "삭제할 생성 색상 프로파일 파일을 찾지 못했습니다."},
        {Error::of(Error::Case::unsupportedProfileFileName),
         "Ulvo가 만든 색상 프로파일 파일이 아니어서 삭제하지 않았습니다."},
        {Error::of(Error::Case::profileFileRemovalFailed), "생성한 색상 프로파일 파일을 삭제하지 못했습니다."},
    };
    for (const auto& [error, text] : texts) {
        EXPECT_EQ(error.errorDescription(), text);
    }
    EXPECT_EQ(Error::profileVerificationFailed("a"), Error::profileVerificationFailed("a"));
    EXPECT_NE(Error::profileVerificationFailed("a"), Error::profileVerificationFailed("b"));
    EXPECT_NE(Error::of(Error::Case::profileFileNotFound), Error::of(Error::Case::profileFileRemovalFailed));
    // Outside a failed verification the text plays no part.
    EXPECT_EQ(Error::of(Error::Case::neutralAdjustment), (Error{Error::Case::neutralAdjustment, "stray"}));
}

} // namespace
} // namespace ulvo
