/*
 * Pins the exact text of the connection fingerprint that the capability cache derives from a
 * display snapshot, and the display fields it reacts to. The parameterised suite compares whole
 * strings, so a changed order, separator or marker word shows up as a mismatch. Small builders
 * start from the same external display fixture and vary its name, size or numbers. A separate test
 * then edits copies of one snapshot and checks only whether the fingerprint stays equal or
 * changes.
 */
#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"

#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "Models/DisplayFixtures.h"

namespace ulvo {
namespace {

using test::builtInDisplay;
using test::externalDisplay;

struct FingerprintCase {
    const char* name;
    DisplaySnapshot display;
    const char* expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing case prints its name
// instead of the bytes of the struct.
void PrintTo(const FingerprintCase& c, std::ostream* os) {
    *os << c.name;
}

class ConnectionFingerprint : public ::testing::TestWithParam<FingerprintCase> {};

TEST_P(ConnectionFingerprint, DescribesTheConnection) {
    EXPECT_EQ(DDCCapabilityCacheKey::connectionFingerprintFor(GetParam().display), GetParam().expected);
}

// Each character of the name that is not a letter or digit becomes its own dash, and runs are not
// collapsed. In LG (27") 4K the space and the bracket before 27 give two dashes, and the quote,
// bracket and space after it give three.
DisplaySnapshot named(std::string name) {
    return externalDisplay(2, std::move(name), 0, {0, 0, 2560, 1440});
}

// The origin lies off zero on purpose: the expected strings contain width and height only, so a
// position leaking into them would be noticed.
DisplaySnapshot sized(double width, double height) {
    return externalDisplay(2, "Panel", 0, {-1512, 0, width, height});
}

DisplaySnapshot withNumbers(std::uint32_t vendor, std::uint32_t model, std::uint32_t serial) {
    auto display = externalDisplay(2, "Panel", serial, {0, 0, 100, 100});
    display.vendorNumber = vendor;
    display.modelNumber = model;
    return display;
}

// Sizes lose their fraction, so 1512.9 becomes 1512; NaN reads as 0 and 1e300 is clamped to the
// largest signed 64-bit integer. A serial of 0 yields serial-missing, any other serial used here
// yields reliable-serial. The literal in InvalidBytes is split because the B would otherwise be
// read as another digit of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Displays, ConnectionFingerprint,
    ::testing::Values(
        FingerprintCase{"ExternalWithoutSerial", named("Studio Panel"),
                        "vendor-1234|model-5678|serial-0|external|serial-missing|name-Studio-Panel|bounds-2560x1440"},
        FingerprintCase{"ExternalWithSerial", externalDisplay(2, "Office", 901, {0, 0, 1920, 1080}),
                        "vendor-1234|model-5678|serial-901|external|reliable-serial|name-Office|bounds-1920x1080"},
        FingerprintCase{
            "BuiltIn", builtInDisplay(),
            "vendor-1552|model-41007|serial-0|builtin|serial-missing|name-Built-in-Display|bounds-1512x982"},
        FingerprintCase{
            "NumbersUnsigned", withNumbers(4294967295U, 0, 4294967295U),
            "vendor-4294967295|model-0|serial-4294967295|external|reliable-serial|name-Panel|bounds-100x100"},
        // "_" is not kept here as it is in the identity; "-" only survives as the replacement.
        FingerprintCase{"UnderscoreAndDash", named("a_b-c"),
                        "vendor-1234|model-5678|serial-0|external|serial-missing|name-a-b-c|bounds-2560x1440"},
        FingerprintCase{"EachPunctuationScalar", named("LG (27\") 4K"),
                        "vendor-1234|model-5678|serial-0|external|serial-missing|name-LG--27---4K|bounds-2560x1440"},
        FingerprintCase{"LettersOfAnyScript", named("삼성 모니터"),
                        "vendor-1234|model-5678|serial-0|external|serial-missing|name-삼성-모니터|bounds-2560x1440"},
        FingerprintCase{"InvalidBytes",
                        named("A\xFF"
                              "B"),
                        "vendor-1234|model-5678|serial-0|external|serial-missing|name-A-B|bounds-2560x1440"},
        FingerprintCase{"EmptyName", named(""),
                        "vendor-1234|model-5678|serial-0|external|serial-missing|name-|bounds-2560x1440"},
        FingerprintCase{"FractionalPointsTruncated", sized(1512.9, 982.0),
                        "vendor-1234|model-5678|serial-0|external|serial-missing|name-Panel|bounds-1512x982"},
        FingerprintCase{
            "SizeThatIsNoNumber", sized(std::numeric_limits<double>::quiet_NaN(), 1e300),
            "vendor-1234|model-5678|serial-0|external|serial-missing|name-Panel|bounds-0x9223372036854775807"}),
    [](const ::testing::TestParamInfo<FingerprintCase>& info) { return std::string(info.param.name); });

TEST(ConnectionFingerprintChanges, WithNameSizeAndSerialButNotPositionOrNumber) {
    const auto base = externalDisplay(2, "Panel", 0, {0, 0, 2560, 1440});
    const auto fingerprint = DDCCapabilityCacheKey::connectionFingerprintFor(base);

    // Position, id and main flag change together, so equality shows that none of them enters the
    // fingerprint.
    auto moved = base;
    moved.bounds.x = -2560;
    moved.bounds.y = 300;
    moved.id = 7;
    moved.isMain = true;
    EXPECT_EQ(DDCCapabilityCacheKey::connectionFingerprintFor(moved), fingerprint);

    // Each copy differs from the base in a single field, which keeps one change from hiding that
    // another is ignored.
    auto renamed = base;
    renamed.name = "Panel 2";
    auto rescaled = base;
    rescaled.bounds.width = 1920;
    auto serialAppeared = base;
    serialAppeared.serialNumber = 77;
    for (const auto& changed : {renamed, rescaled, serialAppeared}) {
        EXPECT_NE(DDCCapabilityCacheKey::connectionFingerprintFor(changed), fingerprint) << changed.name;
    }
}

} // namespace
} // namespace ulvo
