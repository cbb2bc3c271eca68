/*
 * Checks the raw identity text made from a display's numbers, name and kind, and the JSON form it
 * is kept in. With a serial the name is left out, so renaming changes nothing; without one the
 * name goes in, with unfit characters replaced. Table cases fix the exact text, a second test
 * shows which changes to a display alter it, and the last one covers reading and writing JSON.
 */
#include "Models/DisplayIdentity.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/DisplayFixtures.h"
#include "Models/JSONDecoding.h"

namespace ulvo {
namespace {

using test::builtInDisplay;
using test::externalDisplay;

// The last field says whether the serial can be relied on, which in these cases is true exactly
// when it is not zero.
struct RawValueCase {
    const char* name;
    DisplaySnapshot snapshot;
    const char* expectedRawValue;
    bool reliable;
};

class DisplayIdentityRawValue : public ::testing::TestWithParam<RawValueCase> {};

// The display name must come through as given, spaces and symbols included; only the raw value has
// characters replaced.
TEST_P(DisplayIdentityRawValue, IsBuiltFromWhatTheDisplaySays) {
    const auto& c = GetParam();
    const auto identity = DisplayIdentity::of(c.snapshot);
    EXPECT_EQ(identity.rawValue, c.expectedRawValue);
    EXPECT_EQ(identity.displayName, c.snapshot.name);
    EXPECT_EQ(identity.hasReliableSerial, c.reliable);
}

// Serial 0 puts the name into the raw value, which the cases on character handling need.
DisplaySnapshot namedWithoutSerial(std::string name) {
    return externalDisplay(2, std::move(name), 0, {1512, 0, 2560, 1440});
}

// The shared fixture fixes vendor and model, so they are overwritten here to reach the limits of
// the number range.
DisplaySnapshot withNumbers(std::uint32_t vendor, std::uint32_t model, std::uint32_t serial) {
    auto snapshot = externalDisplay(2, "Wide", serial, {0, 0, 100, 100});
    snapshot.vendorNumber = vendor;
    snapshot.modelNumber = model;
    return snapshot;
}

// Letters, digits and combining marks of any script stay, as do dash and underscore; every other
// Unicode scalar becomes one dash. Runs are not merged: in "2 (v.1)" the space and the bracket
// give two dashes, and the closing bracket plus the separator give two more before "external". An
// empty name leaves just the two separators. Model 0 is written as 0, since only a serial of 0
// counts as missing. The literal with \xFF is split because B is a hex digit and would be read as
// part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Identities, DisplayIdentityRawValue,
    ::testing::Values(RawValueCase{"WithSerial", externalDisplay(2, "Studio Panel", 901, {0, 0, 100, 100}),
                                   "vendor-1234-model-5678-serial-901-external", true},
                      RawValueCase{"WithoutSerial", namedWithoutSerial("Studio Panel"),
                                   "vendor-1234-model-5678-serial-missing-name-Studio-Panel-external", false},
                      RawValueCase{"BuiltIn", builtInDisplay(),
                                   "vendor-1552-model-41007-serial-missing-name-Built-in-Display-builtin", false},
                      RawValueCase{"NumbersUnsigned", withNumbers(4294967295U, 0, 4294967295U),
                                   "vendor-4294967295-model-0-serial-4294967295-external", true},
                      RawValueCase{"DigitsAndEachPunctuationScalar", namedWithoutSerial("Studio Panel 2 (v.1)"),
                                   "vendor-1234-model-5678-serial-missing-name-Studio-Panel-2--v-1--external", false},
                      RawValueCase{"DashAndUnderscoreKept", namedWithoutSerial("A-B_C"),
                                   "vendor-1234-model-5678-serial-missing-name-A-B_C-external", false},
                      RawValueCase{"KoreanLettersKept", namedWithoutSerial("삼성 모니터"),
                                   "vendor-1234-model-5678-serial-missing-name-삼성-모니터-external", false},
                      RawValueCase{"AccentsAndCombiningMarksKept", namedWithoutSerial("Écran e\u0301"),
                                   "vendor-1234-model-5678-serial-missing-name-Écran-e\u0301-external", false},
                      RawValueCase{"OtherScriptDigitsKept", namedWithoutSerial("شاشة ٣"),
                                   "vendor-1234-model-5678-serial-missing-name-شاشة-٣-external", false},
                      // A joined emoji of three scalars (symbol, zero-width joiner, symbol) gives three dashes.
                      RawValueCase{"EachEmojiScalarIsOneDash", namedWithoutSerial("TV\U0001F468\u200D\U0001F4BB"),
                                   "vendor-1234-model-5678-serial-missing-name-TV----external", false},
                      RawValueCase{"SymbolsAndControlsReplaced", namedWithoutSerial("a+b\tc/d"),
                                   "vendor-1234-model-5678-serial-missing-name-a-b-c-d-external", false},
                      RawValueCase{"InvalidBytesAreNotLetters",
                                   namedWithoutSerial(std::string("A\xFF"
                                                                  "B")),
                                   "vendor-1234-model-5678-serial-missing-name-A-B-external", false},
                      RawValueCase{"EmptyName", namedWithoutSerial(""),
                                   "vendor-1234-model-5678-serial-missing-name--external", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Place and id never enter the raw value. The name does so only without a serial, hence the two
// renamings with opposite outcomes.
TEST(DisplayIdentity, MovingKeepsTheRawValueAndRenamingChangesItWithoutSerial) {
    const auto here = externalDisplay(2, "Studio Panel", 0, {1512, 0, 2560, 1440});
    auto moved = here;
    moved.bounds = {-2560, 0, 2560, 1440};
    moved.id = 9;
    auto renamed = here;
    renamed.name = "Studio Panel Pro";
    auto renamedWithSerial = externalDisplay(2, "Other", 901, {0, 0, 1, 1});
    auto serialOnly = externalDisplay(2, "Studio Panel", 901, {0, 0, 1, 1});

    EXPECT_EQ(DisplayIdentity::of(moved).rawValue, DisplayIdentity::of(here).rawValue);
    EXPECT_NE(DisplayIdentity::of(renamed).rawValue, DisplayIdentity::of(here).rawValue);
    EXPECT_EQ(DisplayIdentity::of(renamedWithSerial).rawValue, DisplayIdentity::of(serialOnly).rawValue);
}

TEST(DisplayIdentityJSON, RoundTripsAndRequiresEveryKey) {
    const auto identity = DisplayIdentity::of(externalDisplay(2, "스튜디오 / Panel", 0, {0, 0, 1, 1}));
    const nlohmann::json encoded = identity;
    // Going through dump and parse tests real text, so the Korean letters and the slash must
    // survive encoding, not just the copy in memory.
    EXPECT_EQ(nlohmann::json::parse(encoded.dump()).get<DisplayIdentity>(), identity);

    for (const char* key : {"rawValue", "displayName", "hasReliableSerial"}) {
        // A new copy for each key, so that exactly one is absent at a time and the failure message
        // names it.
        auto missing = encoded;
        missing.erase(key);
        EXPECT_THROW(missing.get<DisplayIdentity>(), JSONDecodingError) << key;
    }
    auto wrongType = encoded;
    // A number is no substitute for a boolean: 1 has to be refused, not read as true.
    wrongType["hasReliableSerial"] = 1;
    EXPECT_THROW(wrongType.get<DisplayIdentity>(), JSONDecodingError);
}

} // namespace
} // namespace ulvo
