/*
 * Checks how loosely typed dictionaries from a colour profile registry become DisplayColorProfile
 * values. The tests drive a fake registry: an Entry yields a dictionary, a test may overwrite or
 * erase single keys in it, and the reading code then turns it into a profile. Keys are resolved
 * against the registry first, because the reading functions take those resolved keys as an
 * argument. collectRegistryProfiles is tested for which entries it picks, makeRegistryProfile for
 * how it converts one entry's ID, name, mode description and flags.
 */
#include "Services/ColorProfiles/ProfileRegistryReading.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Support/Fakes/FakeColorProfilePlatform.h"

namespace ulvo {
namespace {

using test::ProfileRegistryConstant;
using test::ProfileRegistryDictionary;
using test::ProfileRegistryValue;
using Entry = test::FakeProfileEntry;
using test::FakeColorProfilePlatform;
using test::keyOf;

const std::string display = "0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9";
const std::string otherDisplay = "11111111-2222-4333-8444-555555555555";

std::vector<std::string> idsOf(const std::vector<DisplayColorProfile>& profiles) {
    std::vector<std::string> ids;
    for (const auto& profile : profiles) ids.push_back(profile.id);
    return ids;
}

// Of the eight entries three survive, and their order in the registry is kept. Each rejected entry
// differs from a matching one in one respect, so a failure points at the filter that broke.
TEST(ColorSyncProfileReadingTest, ListsOnlyTheDisplaysOwnEntriesThatHaveAnID) {
    FakeColorProfilePlatform registry;
    auto printer = Entry{.displayUUID = display, .id = std::string("printer")}.dictionary();
    // Only the class differs from a display entry here, so a matching UUID alone must not let the
    // entry through.
    printer[keyOf(ProfileRegistryConstant::deviceClass)] = std::string("prtr");
    auto idAsText = Entry{.displayUUID = display, .id = std::string("textual")}.dictionary();
    // The characters match the display's UUID, but the value is a plain string. The entry is
    // expected to be dropped, so the kind of the stored value matters as well as its text.
    idAsText[keyOf(ProfileRegistryConstant::deviceID)] = display;
    auto noClass = Entry{.displayUUID = display, .id = std::string("classless")}.dictionary();
    // An absent class counts as a mismatch, not as a wildcard.
    noClass.erase(keyOf(ProfileRegistryConstant::deviceClass));
    registry.entries = {
        Entry{.displayUUID = display, .id = std::string("first")}.dictionary(),
        printer,
        Entry{.displayUUID = otherDisplay, .id = std::string("elsewhere")}.dictionary(),
        Entry{.displayUUID = display, .url = "/profiles/No ID.icc"}.dictionary(),
        Entry{.displayUUID = display, .id = std::int64_t{42}}.dictionary(),
        idAsText,
        noClass,
        // The same device, spelled in lower case.
        Entry{.displayUUID = "0a1b2c3d-4e5f-4061-8273-94a5b6c7d8e9", .id = std::string("last")}.dictionary(),
    };
    const auto keys = ProfileRegistryKeys::resolve(registry);

    const auto profiles = collectRegistryProfiles(registry, keys, platform::ProfileRegistryUUID(display));

    // The vectors are compared in order. The integer ID 42 arrives as "42", and "last" shows that
    // UUIDs are matched by value, whatever the case of their letters.
    EXPECT_EQ(idsOf(profiles), (std::vector<std::string>{"first", "42", "last"}));
}

struct IDCase {
    std::string name;
    ProfileRegistryValue stored;
    std::string text;

    // GoogleTest finds this through argument-dependent lookup and prints the case name instead of
    // a dump of the object's bytes.
    friend void PrintTo(const IDCase& testCase, std::ostream* out) { *out << testCase.name; }
};

class ColorSyncProfileID : public ::testing::TestWithParam<IDCase> {};

TEST_P(ColorSyncProfileID, BecomesText) {
    FakeColorProfilePlatform registry;
    const auto profile = makeRegistryProfile(Entry{.displayUUID = display, .id = GetParam().stored}.dictionary(),
                                             ProfileRegistryKeys::resolve(registry), registry);
    ASSERT_TRUE(profile.has_value());
    EXPECT_EQ(profile->id, GetParam().text);
}

// Numbers turn into their shortest plain text: 1.5 gives "1.5", while 2.0 gives "2" without a
// decimal part, the same text an integer 2 would give.
INSTANTIATE_TEST_SUITE_P(Values, ColorSyncProfileID,
                         ::testing::Values(IDCase{"text", std::string("sRGB-7"), "sRGB-7"},
                                           IDCase{"integer", std::int64_t{42}, "42"},
                                           IDCase{"negative", std::int64_t{-7}, "-7"}, IDCase{"fraction", 1.5, "1.5"},
                                           IDCase{"wholeDouble", 2.0, "2"}),
                         [](const auto& info) { return info.param.name; });

struct NameCase {
    std::string name;
    Entry entry;
    // Maps a profile's path to the description the fake reports for it. A path that is absent here
    // stands for a file whose description can't be read.
    std::map<std::string, std::string> descriptions;
    std::string expectedName;
    std::optional<std::string> expectedModeDescription;

    friend void PrintTo(const NameCase& testCase, std::ostream* out) { *out << testCase.name; }
};

class ColorSyncProfileName : public ::testing::TestWithParam<NameCase> {};

// The name falls through four sources in turn: the description in the profile file, the mode
// description, the file name without its extension, and last the ID. The mode description is
// checked separately, since it must be reported even when the name came from elsewhere.
TEST_P(ColorSyncProfileName, ComesFromTheFirstSourceThereIs) {
    FakeColorProfilePlatform registry;
    registry.descriptions = GetParam().descriptions;
    const auto profile =
        makeRegistryProfile(GetParam().entry.dictionary(), ProfileRegistryKeys::resolve(registry), registry);
    ASSERT_TRUE(profile.has_value());
    EXPECT_EQ(profile->name, GetParam().expectedName);
    EXPECT_EQ(profile->modeDescription, GetParam().expectedModeDescription);
}

const std::string p3Path = "/Library/ColorSync/Profiles/Display P3.icc";

// A source counts as soon as it is present. An empty file description therefore gives the name ""
// although "Mode" is available, and " Wide Gamut " keeps its outer spaces. With neither
// description, the path ending in "Display P3.icc" gives "Display P3"; without a path the ID "7"
// is used.
INSTANTIATE_TEST_SUITE_P(
    Sources, ColorSyncProfileName,
    ::testing::Values(
        NameCase{"fileDescription",
                 {.displayUUID = display, .id = std::string("7"), .url = p3Path, .modeDescription = "Mode"},
                 {{p3Path, "Display P3 (calibrated)"}},
                 "Display P3 (calibrated)",
                 "Mode"},
        NameCase{"emptyFileDescriptionCounts",
                 {.displayUUID = display, .id = std::string("7"), .url = p3Path, .modeDescription = "Mode"},
                 {{p3Path, ""}},
                 "",
                 "Mode"},
        NameCase{"modeDescriptionWhenFileUnreadable",
                 {.displayUUID = display, .id = std::string("7"), .url = p3Path, .modeDescription = " Wide Gamut "},
                 {},
                 " Wide Gamut ",
                 " Wide Gamut "},
        NameCase{"fileNameWithoutExtension",
                 {.displayUUID = display, .id = std::string("7"), .url = p3Path},
                 {},
                 "Display P3",
                 std::nullopt},
        NameCase{"idWithoutFile", {.displayUUID = display, .id = std::string("7")}, {}, "7", std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(ColorSyncProfileReadingTest, ModeDescriptionThatIsNotTextIsIgnored) {
    FakeColorProfilePlatform registry;
    auto info = Entry{.displayUUID = display, .id = std::string("9")}.dictionary();
    // The integer has to be skipped in both roles: it is neither reported as the mode description
    // nor turned into a name "3". As the entry has no URL either, the name falls through to the ID
    // "9".
    info[keyOf(ProfileRegistryConstant::deviceModeDescription)] = std::int64_t{3};
    const auto profile = makeRegistryProfile(info, ProfileRegistryKeys::resolve(registry), registry);
    ASSERT_TRUE(profile.has_value());
    EXPECT_EQ(profile->modeDescription, std::nullopt);
    EXPECT_EQ(profile->name, "9");
}

struct FlagCase {
    std::string name;
    // An empty optional means that the key is left out of the dictionary, which is a different
    // case from a key holding a null value.
    std::optional<ProfileRegistryValue> stored;
    bool set;

    friend void PrintTo(const FlagCase& testCase, std::ostream* out) { *out << testCase.name; }
};

class ColorSyncProfileFlag : public ::testing::TestWithParam<FlagCase> {};

TEST_P(ColorSyncProfileFlag, ReadsAsSetOnlyForTrueOrNonZero) {
    FakeColorProfilePlatform registry;
    auto info = Entry{.displayUUID = display, .id = std::string("1")}.dictionary();
    // All three flags get the same stored value, so one case proves that they are read by the same
    // rule.
    for (auto constant :
         {ProfileRegistryConstant::deviceProfileIsCurrent, ProfileRegistryConstant::deviceProfileIsDefault,
          ProfileRegistryConstant::deviceProfileIsFactory}) {
        if (GetParam().stored) {
            info[keyOf(constant)] = *GetParam().stored;
        } else {
            // Erasing makes the "missing" case hold whether or not dictionary() writes the key by
            // itself.
            info.erase(keyOf(constant));
        }
    }
    const auto profile = makeRegistryProfile(info, ProfileRegistryKeys::resolve(registry), registry);
    ASSERT_TRUE(profile.has_value());
    EXPECT_EQ(profile->isCurrent, GetParam().set);
    EXPECT_EQ(profile->isDefault, GetParam().set);
    EXPECT_EQ(profile->isFactory, GetParam().set);
}

// Booleans and numbers can set a flag, text can't: the string "true" reads as false. Null and an
// absent key read as false too, without costing the profile.
INSTANTIATE_TEST_SUITE_P(Values, ColorSyncProfileFlag,
                         ::testing::Values(FlagCase{"booleanTrue", true, true}, FlagCase{"booleanFalse", false, false},
                                           FlagCase{"integerOne", std::int64_t{1}, true},
                                           FlagCase{"integerZero", std::int64_t{0}, false},
                                           FlagCase{"doubleOne", 1.0, true},
                                           FlagCase{"text", std::string("true"), false},
                                           FlagCase{"null", platform::ProfileRegistryNull{}, false},
                                           FlagCase{"missing", std::nullopt, false}),
                         [](const auto& info) { return info.param.name; });

TEST(ColorSyncProfileReadingTest, MissingConstantsFallBackToKeysNoEntryHolds) {
    FakeColorProfilePlatform registry;
    registry.entries = {
        Entry{.displayUUID = display, .id = std::string("1"), .isCurrent = true, .isDefault = true, .isFactory = true}
            .dictionary()};

    // The keys have to be resolved after this assignment, because resolving is what swaps an
    // unavailable constant for a fallback key. No entry holds that key, so isCurrent reads as
    // false although the entry was built with true, while isDefault is still found.
    registry.missingConstants = {ProfileRegistryConstant::deviceProfileIsCurrent};
    auto keys = ProfileRegistryKeys::resolve(registry);
    EXPECT_EQ(keys.isCurrentKey, "UlvoMissingProfileRegistryConstant.deviceProfileIsCurrent");
    auto profiles = collectRegistryProfiles(registry, keys, platform::ProfileRegistryUUID(display));
    ASSERT_EQ(profiles.size(), 1U);
    EXPECT_FALSE(profiles[0].isCurrent);
    EXPECT_TRUE(profiles[0].isDefault);

    // This replaces the earlier set, so deviceProfileIsCurrent is available again. Without the
    // display class there is nothing an entry's class could equal, and the result is empty rather
    // than every entry of the display.
    registry.missingConstants = {ProfileRegistryConstant::displayDeviceClass};
    keys = ProfileRegistryKeys::resolve(registry);
    EXPECT_TRUE(collectRegistryProfiles(registry, keys, platform::ProfileRegistryUUID(display)).empty());
}

} // namespace
} // namespace ulvo
