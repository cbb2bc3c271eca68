/*
 * Checks how typed text is resolved to a preset or a display. Each lookup ends as one match,
 * several candidates or nothing, and the tables compare the whole result, including the order of
 * the candidates. Presets go by id and then name; displays go by number and then identity. The
 * candidate lists printed for ambiguous matches are checked as well.
 */
#include "Models/Automation/AutomationLookup.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"

namespace ulvo {
namespace {

// Every preset made here has the same default adjustment and kind, so only id and name tell them
// apart.
DisplayPreset lookupPreset(std::string id, std::string name) {
    return {std::move(id), std::move(name), ColorAdjustment(), DisplayPreset::Kind::custom};
}

TEST(AutomationLookupTest, PresetsByExactIdFirstThenByNameIgnoringCase) {
    const auto builtIn = DisplayPreset::builtIns().front();
    // A custom preset named like the built-in's id never shadows it.
    const auto namedLikeId = lookupPreset("c-1", builtIn.id);
    const auto eveningA = lookupPreset("c-2", "Evening");
    const auto eveningB = lookupPreset("c-3", "EVENING");
    const auto germanName = lookupPreset("c-4", "Straße");
    std::vector<DisplayPreset> list = DisplayPreset::builtIns();
    // The built-ins come first and the custom presets keep this order, which the ambiguous result
    // for "evening" repeats.
    list.insert(list.end(), {namedLikeId, eveningA, eveningB, germanName});

    using Lookup = AutomationLookupResult<DisplayPreset>;
    struct LookupCase {
        std::string query;
        Lookup expected;
    };
    // Surrounding whitespace is trimmed before matching. "STRASSE" finds "Straße" only if ß folds
    // to ss; lowercasing letter by letter would miss it.
    const std::vector<LookupCase> cases{
        {builtIn.id, {Lookup::Success{builtIn}}},
        {"  c-2\n", {Lookup::Success{eveningA}}},
        // Ids are compared exactly.
        {"C-2", {Lookup::Missing{}}},
        {"evening", {Lookup::Ambiguous{{eveningA, eveningB}}}},
        {"STRASSE", {Lookup::Success{germanName}}},
        {"Dusk", {Lookup::Missing{}}},
        // A built-in is found by its stored English name, never by its Korean one.
        {"NIGHT", {Lookup::Success{DisplayPreset::builtIns()[2]}}},
        {"야간", {Lookup::Missing{}}},
        {"", {Lookup::Missing{}}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(AutomationLookup::preset(testCase.query, list), testCase.expected) << testCase.query;
    }
    EXPECT_EQ(AutomationLookup::candidateList(std::vector<DisplayPreset>{eveningA, eveningB}),
              "Evening (c-2), EVENING (c-3)");
}

TEST(AutomationLookupTest, DisplaysByNumberThenByIdentity) {
    const auto desk = ulvo::test::externalDisplay(4, "Desk", 777, {0, 0, 2560, 1440});
    // The twins differ only in number and position and end up with the same identity, so that
    // identity cannot choose between them.
    const auto twinA = ulvo::test::externalDisplay(2, "Twin", 0, {2560, 0, 2560, 1440});
    const auto twinB = ulvo::test::externalDisplay(3, "Twin", 0, {5120, 0, 2560, 1440});
    const std::vector<DisplaySnapshot> displays{desk, twinA, twinB};
    const std::string deskIdentity = DisplayIdentity::of(desk).rawValue;
    const std::string twinIdentity = DisplayIdentity::of(twinA).rawValue;

    using Lookup = AutomationLookupResult<DisplaySnapshot>;
    struct SelectorCase {
        std::string selector;
        Lookup expected;
    };
    // A leading plus and outer spaces are accepted in a number. 4294967296 is 2^32 and would
    // become 0 if cut to 32 bits, so it must not be read as a number.
    const std::vector<SelectorCase> cases{
        {"4", {Lookup::Success{desk}}},
        {" +3 ", {Lookup::Success{twinB}}},
        {deskIdentity, {Lookup::Success{desk}}},
        {twinIdentity, {Lookup::Ambiguous{{twinA, twinB}}}},
        // A number no display has falls back to identities, and matches none.
        {"9", {Lookup::Missing{}}},
        {"4294967296", {Lookup::Missing{}}},
        {"-4", {Lookup::Missing{}}},
        {"", {Lookup::Missing{}}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(AutomationLookup::display(testCase.selector, displays), testCase.expected) << testCase.selector;
    }
    // The largest 32-bit value is still a number; one more, or a sign without digits, gives
    // nullopt.
    EXPECT_EQ(AutomationLookup::displayNumber("4294967295"), std::optional<DisplayID>(4294967295U));
    EXPECT_EQ(AutomationLookup::displayNumber("4294967296"), std::nullopt);
    EXPECT_EQ(AutomationLookup::displayNumber("+"), std::nullopt);
    // The number is printed as well because the twins share both name and identity.
    EXPECT_EQ(AutomationLookup::candidateList(std::vector<DisplaySnapshot>{twinA, twinB}),
              "Twin (#2) (" + twinIdentity + "), Twin (#3) (" + twinIdentity + ")");
}

} // namespace
} // namespace ulvo
