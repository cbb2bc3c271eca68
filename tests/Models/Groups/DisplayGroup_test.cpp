/*
 * Checks how a display group keeps its member identities, matches them to connected displays and
 * survives a round trip through JSON. The visibility tests build snapshots, turn them into
 * identity texts the way the model does, put those texts in a group and compare the display
 * numbers that come back. The dropping of empty and repeated members is tested twice: directly on
 * the static function, and again through decoding, which must give the same result. The two
 * table-driven suites share one pattern, in which a named case feeds a single test body.
 */
#include "Models/Groups/DisplayGroup.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"
#include "Models/JSONDecoding.h"

namespace ulvo {
namespace {

using nlohmann::json;
using test::externalDisplay;
using Texts = std::vector<std::string>;

// One input list and the list it must become; the name ends up in the test's own name.
struct NormalisationCase {
    const char* name;
    Texts input;
    Texts expected;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of the
// case type. Without it a failing case would be printed as raw bytes.
void PrintTo(const NormalisationCase& c, std::ostream* os) {
    *os << c.name;
}

class DisplayGroupMembers : public ::testing::TestWithParam<NormalisationCase> {};

TEST_P(DisplayGroupMembers, DropEmptyAndRepeatedTextsInFirstSeenOrder) {
    EXPECT_EQ(DisplayGroup::uniqueIdentityRawValues(GetParam().input), GetParam().expected);
}

// The name function must give unique suffixes of letters and digits, or GoogleTest rejects the
// suite. The input c, a, c, b, a must give c, a, b, which shows that the result is not sorted;
// texts that differ in case or spaces stay apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayGroupMembers,
    ::testing::Values(NormalisationCase{"EmptyAndRepeat", {"a", "", "b", "a"}, {"a", "b"}},
                      NormalisationCase{"KeepsFirstSeenOrder", {"c", "a", "c", "b", "a"}, {"c", "a", "b"}},
                      NormalisationCase{"ExactComparison", {"a", "A", " a", "a "}, {"a", "A", " a", "a "}},
                      NormalisationCase{"OnlyEmpty", {"", ""}, {}}, NormalisationCase{"Nothing", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Derives the identity from the snapshot, so the tests do not depend on how the text is built.
std::string identityOf(const DisplaySnapshot& display) {
    return DisplayIdentity::of(display).rawValue;
}

// Keeps the order of the displays, so comparing the numbers also checks the order.
std::vector<DisplayID> numbers(const std::vector<DisplaySnapshot>& displays) {
    std::vector<DisplayID> ids;
    for (const auto& display : displays) {
        ids.push_back(display.id);
    }
    return ids;
}

TEST(DisplayGroupVisibleMembers, FollowMemberOrderNotDisplayOrder) {
    const auto a = externalDisplay(5, "Panel A", 101, {0, 0, 2560, 1440});
    const auto b = externalDisplay(9, "Panel B", 202, {2560, 0, 2560, 1440});
    // Has the lowest number and lies furthest left, so it would come first if either decided the
    // order; as a non-member it must be left out.
    const auto stranger = externalDisplay(2, "Panel C", 303, {-1920, 0, 1920, 1080});
    DisplayGroup group{"g", "Desk", DisplayGroup::Kind::custom, {identityOf(b), identityOf(a)}};
    // The group lists b before a, so the answer is 9, 5 although a is passed in first.
    EXPECT_EQ(numbers(group.visibleMembers({a, stranger, b})), (std::vector<DisplayID>{9, 5}));
    EXPECT_EQ(group.visibleMembers({a, b}).front(), b);
}

TEST(DisplayGroupVisibleMembers, LookAlikesSharingAnIdentityGoByDisplayNumber) {
    const auto other = externalDisplay(4, "Panel B", 202, {0, 0, 1920, 1080});
    const auto seven = externalDisplay(7, "Studio Panel", 0, {1920, 0, 2560, 1440});
    const auto three = externalDisplay(3, "Studio Panel", 0, {4480, 0, 2560, 1440});
    // The order check below means something only if the two panels really share an identity, so
    // the test stops here if they do not.
    ASSERT_EQ(identityOf(seven), identityOf(three));
    DisplayGroup group{"g", "Twins", DisplayGroup::Kind::custom, {identityOf(seven), identityOf(other)}};
    // Member order comes first and the display number only breaks ties: 3 and 7 share the first
    // identity and sort by number, while 4 follows them because its identity is listed second.
    EXPECT_EQ(numbers(group.visibleMembers({other, seven, three})), (std::vector<DisplayID>{3, 7, 4}));
}

TEST(DisplayGroupVisibleMembers, NoConnectedMemberGivesNothing) {
    DisplayGroup group{"g", "Away", DisplayGroup::Kind::custom, {"vendor-9-model-9-serial-9-external"}};
    EXPECT_TRUE(group.visibleMembers({externalDisplay(5, "Panel A", 101, {0, 0, 2560, 1440})}).empty());
    // A group with no members matches nothing; it does not stand for all displays.
    EXPECT_TRUE(DisplayGroup{}.visibleMembers({externalDisplay(5, "Panel A", 101, {0, 0, 2560, 1440})}).empty());
}

TEST(DisplayGroupJSON, WritesAllFourKeysAndReadsThemBack) {
    const DisplayGroup group{"G-1", "작업 책상", DisplayGroup::Kind::builtIn, {"a", "b"}};
    const json encoded = group;
    // nlohmann reads the outer list as an object because each entry is a pair that starts with a
    // string. The inner "a", "b" stays an array, since its elements are plain strings.
    EXPECT_EQ(
        encoded,
        (json{{"id", "G-1"}, {"name", "작업 책상"}, {"kind", "builtIn"}, {"displayIdentityRawValues", {"a", "b"}}}));
    EXPECT_EQ(encoded.get<DisplayGroup>(), group);
    // An empty member list is written as an empty array, not as null and not left out.
    EXPECT_EQ(json(DisplayGroup{"G-2", "Empty", DisplayGroup::Kind::custom, {}}).at("displayIdentityRawValues"),
              json::array());
}

struct DisplayGroupDecodeCase {
    const char* name;
    json stored;
    // Nothing when decoding must fail.
    std::optional<DisplayGroup> expected;
};

void PrintTo(const DisplayGroupDecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class DisplayGroupDecoding : public ::testing::TestWithParam<DisplayGroupDecodeCase> {};

TEST_P(DisplayGroupDecoding, FillsInItsDefaultsAndRejectsTheRest) {
    const auto& c = GetParam();
    if (c.expected) {
        // Comparing whole groups also checks the defaults that were filled in.
        EXPECT_EQ(c.stored.get<DisplayGroup>(), *c.expected);
    } else {
        // Another exception type, such as the JSON library's own, would fail this check.
        EXPECT_THROW(c.stored.get<DisplayGroup>(), JSONDecodingError);
    }
}

// An absent or null kind becomes custom, and absent or null members become an empty list. A kind
// that is present but unknown is an error, not a reason for the default, and one member that is
// not text fails the whole group.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayGroupDecoding,
    ::testing::Values(
        DisplayGroupDecodeCase{"OnlyIdAndName", json{{"id", "g"}, {"name", "n"}},
                               DisplayGroup{"g", "n", DisplayGroup::Kind::custom, {}}},
        DisplayGroupDecodeCase{
            "NullKindAndMembers",
            json{{"id", "g"}, {"name", "n"}, {"kind", nullptr}, {"displayIdentityRawValues", nullptr}},
            DisplayGroup{"g", "n", DisplayGroup::Kind::custom, {}}},
        DisplayGroupDecodeCase{"MembersNormalised",
                               json{{"id", "g"}, {"name", "n"}, {"displayIdentityRawValues", {"a", "", "b", "a"}}},
                               DisplayGroup{"g", "n", DisplayGroup::Kind::custom, {"a", "b"}}},
        DisplayGroupDecodeCase{"UnknownKind", json{{"id", "g"}, {"name", "n"}, {"kind", "smart"}}, std::nullopt},
        DisplayGroupDecodeCase{"MissingId", json{{"name", "n"}}, std::nullopt},
        DisplayGroupDecodeCase{"MissingName", json{{"id", "g"}}, std::nullopt},
        DisplayGroupDecodeCase{"IdNotText", json{{"id", 4}, {"name", "n"}}, std::nullopt},
        DisplayGroupDecodeCase{"MemberNotText",
                               json{{"id", "g"}, {"name", "n"}, {"displayIdentityRawValues", {"a", 2}}}, std::nullopt},
        DisplayGroupDecodeCase{"MembersNotAList", json{{"id", "g"}, {"name", "n"}, {"displayIdentityRawValues", "a"}},
                               std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ulvo
