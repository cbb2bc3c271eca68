/*
 * Checks the names of generated profile files in both directions. Writing joins a fixed prefix, a
 * display's identity part and four rounded whole numbers; reading splits such a name and returns
 * the numbers, or nothing if the form does not match. The identity part then finds the connected
 * display a file was made for. Reading relies on the exact form that writing produces, so the two
 * have to change together.
 */
#include "Models/GeneratedProfiles/GeneratedColorProfileNaming.h"

#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

namespace Naming = GeneratedColorProfileNaming;
using Adjustment = AdvancedColorAdjustment;
using Values = Naming::AdjustmentValues;

// A display whose identity is "vendor-610-model-417-serial-88-external".
DisplaySnapshot namingOfficeMonitor() {
    // The id and the name do not enter the identity: the name is used only when the serial number
    // is missing.
    DisplaySnapshot display;
    display.id = 5;
    display.name = "Office Monitor 27";
    display.vendorNumber = 610;
    display.modelNumber = 417;
    display.serialNumber = 88;
    return display;
}

TEST(GeneratedColorProfileNamingTest, FileNamesCarryTheIdentityAndTheRoundedClampedValues) {
    struct Case {
        const char* name;
        Adjustment adjustment;
        std::string expected;
    };
    const std::string prefix = "ulvo-advanced-vendor-610-model-417-serial-88-external";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // All values but the hue are scaled by 100, so 1.2 becomes 120 while -20 stays. Clamping turns
    // 5 into 2, written 200, and 0.125 becomes 12.5, then 13. NaN becomes 1 for the first value
    // and 0 for the hue, written s100 and h0.
    const Case cases[] = {
        {"example", {1.2, 0.3, -20, 0}, prefix + "-s120-v30-h-20-g0.icc"},
        {"saturation is clamped", {5, 0, 0, 0}, prefix + "-s200-v0-h0-g0.icc"},
        {"lowest hue", {1, 0, -180, 0}, prefix + "-s100-v0-h-180-g0.icc"},
        {"halves round away from zero", {1, 0, 0, 0.125}, prefix + "-s100-v0-h0-g13.icc"},
        {"negative halves too", {1, 0, -20.5, 0}, prefix + "-s100-v0-h-21-g0.icc"},
        {"a hue that rounds to zero has no sign", {1, 0, -0.4, 0.5}, prefix + "-s100-v0-h0-g50.icc"},
        {"values that are not finite are neutral", {nan, 0.25, nan, 0.5}, prefix + "-s100-v25-h0-g50.icc"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(Naming::fileName(testCase.adjustment, namingOfficeMonitor()), testCase.expected) << testCase.name;
    }
}

TEST(GeneratedColorProfileNamingTest, IdentityCharactersOutsidePlainASCIIBecomeDashes) {
    DisplaySnapshot display;
    display.vendorNumber = 1;
    display.modelNumber = 2;
    display.isBuiltin = true;
    display.name = "Studio Panel";
    // Without a serial number the display name takes part in the identity, and isBuiltin changes
    // the last word from external to builtin.
    EXPECT_EQ(Naming::identityComponent(display), "vendor-1-model-2-serial-missing-name-Studio-Panel-builtin");
    // The identity keeps letters of every script; the file name keeps ASCII only, one dash each.
    display.name = "모니터 Ä";
    // Five characters, the space among them, become five dashes; with the separators on both sides
    // that makes seven. A dash stands for a character, not for a byte, of which this name has
    // twelve in UTF-8.
    EXPECT_EQ(Naming::identityComponent(display), "vendor-1-model-2-serial-missing-name-------builtin");
    EXPECT_EQ(Naming::fileName(Adjustment{1, 0, 0, 1}, display),
              "ulvo-advanced-vendor-1-model-2-serial-missing-name-------builtin-s100-v0-h0-g100.icc");
}

TEST(GeneratedColorProfileNamingTest, RecognisesOnlyGeneratedNames) {
    // Prefix and extension are matched by case, and the prefix must open the name. Two dots in a
    // row, a slash or a backslash inside the name also rule it out.
    const std::pair<const char*, bool> cases[] = {
        {"ulvo-advanced-x.icc", true},
        {"ulvo-advanced-vendor-610-model-417-serial-88-external-s120-v30-h-20-g0.icc", true},
        {"ulvo-advanced-x.ICC", false},
        {"Ulvo-advanced-x.icc", false},
        {"ulvo-advanced-a..b.icc", false},
        {"ulvo-advanced-a/b.icc", false},
        {"ulvo-advanced-a\\b.icc", false},
        {"../ulvo-advanced-x.icc", false},
        {".ulvo-advanced-x.icc", false},
        {"ulvo-advanced-x.icc.tmp", false},
        {"other.icc", false},
        {"", false},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(Naming::isGeneratedProfileFileName(name), expected) << name;
    }
}

TEST(GeneratedColorProfileNamingTest, SplitsTheBodyWhereTheValuesBegin) {
    const std::string name = Naming::fileName(Adjustment{1.2, 0.3, -20, 0}, namingOfficeMonitor());
    const auto body = Naming::valueSuffixedBody(name);
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(body->text, "vendor-610-model-417-serial-88-external-s120-v30-h-20-g0");
    // valuesStart is the offset of the dash before s120, so the text in front of it is the
    // identity with no trailing dash.
    EXPECT_EQ(body->text.substr(0, body->valuesStart), Naming::identityComponent(namingOfficeMonitor()));

    EXPECT_EQ(Naming::valueSuffixedBody("ulvo-advanced-abc.icc"), std::nullopt) << "no values";
    EXPECT_EQ(Naming::valueSuffixedBody("ulvo-advanced-abc-s1-v2-h3-g4.ICC"), std::nullopt) << "not a generated name";
    // Offsets count bytes, whatever the identity holds.
    const auto wide = Naming::valueSuffixedBody("ulvo-advanced-é-s1-v2-h3-g4.icc");
    ASSERT_TRUE(wide.has_value());
    // é takes two bytes in UTF-8, so valuesStart is 2 here, which suits substr because that counts
    // bytes too.
    EXPECT_EQ(wide->text.substr(0, wide->valuesStart), "é");
}

TEST(GeneratedColorProfileNamingTest, ReadsTheValuesBack) {
    // The four numbers are taken from the end of the name, so with two groups the last one counts
    // and the first belongs to the identity. A hue may carry a minus, but a plus sign is refused,
    // and a number that is too large gives nothing instead of a cut-off value.
    const std::pair<const char*, std::optional<Values>> cases[] = {
        {"ulvo-advanced-abc-s120-v30-h-20-g0.icc", Values{120, 30, -20, 0}},
        {"ulvo-advanced-a-s1-v2-h3-g4-s5-v6-h7-g8.icc", Values{5, 6, 7, 8}},
        {"ulvo-advanced-s0-v0-h-180-g100.icc", std::nullopt}, // the suffix needs its leading dash
        {"ulvo-advanced-x-s0-v0-h-180-g100.icc", Values{0, 0, -180, 100}},
        {"ulvo-advanced-abc.icc", std::nullopt},
        {"ulvo-advanced-abc-s120-v30-h-20.icc", std::nullopt},
        {"ulvo-advanced-abc-s120-v30-h-20-g0-extra.icc", std::nullopt},
        {"ulvo-advanced-abc-s99999999999999999999-v0-h0-g0.icc", std::nullopt}, // does not fit an integer
        {"ulvo-advanced-abc-s١٢-v0-h0-g0.icc", std::nullopt},                   // digits of another script
        {"ulvo-advanced-abc-s+1-v0-h0-g0.icc", std::nullopt},
        {"abc-s120-v30-h-20-g0.icc", std::nullopt},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(Naming::adjustmentValues(name), expected) << name;
    }
}

TEST(GeneratedColorProfileNamingTest, NamesRoundTripToTheirRoundedValues) {
    // What comes back are the written whole numbers, not the adjustment: 0.004 becomes 0.4 and
    // reads as 0, while 0.555 becomes 55.5 and reads as 56. The third row leaves the range in its
    // first three values and returns their bounds.
    const std::pair<Adjustment, Values> cases[] = {
        {{1.2, 0.3, -20, 0}, {120, 30, -20, 0}},
        {{0, 1, 180, 1}, {0, 100, 180, 100}},
        {{2.5, -1, -400, 0.004}, {200, 0, -180, 0}},
        {{0.555, 0.125, 12.5, 0.65}, {56, 13, 13, 65}},
    };
    for (const auto& [adjustment, values] : cases) {
        const auto name = Naming::fileName(adjustment, namingOfficeMonitor());
        EXPECT_TRUE(Naming::isGeneratedProfileFileName(name)) << name;
        EXPECT_EQ(Naming::adjustmentValues(name), values) << name;
    }
}

} // namespace
} // namespace ulvo

namespace ulvo {
namespace {

// Which connected display a generated file belongs to, by the identity part of its name.
TEST(GeneratedColorProfileNamingTest, AFileBelongsToTheFirstDisplayWithItsIdentityPart) {
    namespace Naming = GeneratedColorProfileNaming;
    DisplaySnapshot office;
    office.id = 5;
    office.vendorNumber = 610;
    office.modelNumber = 417;
    office.serialNumber = 88;
    // Equal to office in everything but the id, which is not part of the identity, so a file name
    // cannot tell the two apart and the order in the list decides.
    DisplaySnapshot twin = office;
    twin.id = 6;
    DisplaySnapshot other = office;
    other.id = 7;
    // 8 is also the start of 88, so a comparison that stopped after the shorter number would mix
    // the two displays up.
    other.serialNumber = 8;
    const std::string officeName = Naming::fileName({1.2, 0, 0, 0}, office);
    const std::string otherName = Naming::fileName({1, 0.5, -20, 0}, other);
    struct Case {
        const char* name;
        std::string fileName;
        std::vector<DisplaySnapshot> displays;
        // Position in the list passed in, not the display's id.
        std::optional<std::size_t> expected;
    };
    // For {other, twin, office} the answer is 1, as twin is the first with a matching identity. A
    // name without values gives nothing even though the rest of it matches office, because the
    // identity part is found only by where the values begin.
    const std::vector<Case> cases = {
        {"its display", officeName, {other, office}, 1},
        {"the first of two with one identity", officeName, {other, twin, office}, 1},
        {"a serial that only starts the same", otherName, {office}, std::nullopt},
        {"the other display", otherName, {office, other}, 1},
        {"no display connected", officeName, {}, std::nullopt},
        {"no value suffix", "ulvo-advanced-vendor-610-model-417-serial-88-external.icc", {office}, std::nullopt},
        {"nothing before the values", "ulvo-advanced--s100-v0-h0-g50.icc", {office}, std::nullopt},
        {"not a generated name", "vendor-610-model-417-serial-88-external-s120-v0-h0-g0.icc", {office}, std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(Naming::madeForDisplayIndex(testCase.fileName, testCase.displays), testCase.expected)
            << testCase.name;
    }
}

} // namespace
} // namespace ulvo
