/*
 * Pins down how displays are told apart when names and settings are kept for them. A display with
 * a serial has its raw identity as its alias key; one without gets its port added, or its position
 * and role when no port is known. The key tests compare exact strings, since aliases are looked up
 * by them and a changed form would lose the ones already saved. The fixture then supplies two
 * look-alikes to the tests of confidence, alias lookup, moves from position keys to port keys, and
 * group warnings.
 */
#include "Models/DisplayIdentityDescriptor.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"

namespace ulvo {
namespace {

using test::builtInDisplay;
using test::externalDisplay;
namespace Builder = DisplayIdentityDescriptorBuilder;

// The raw identity that both look-alikes share. It holds neither position nor port, which is why
// it cannot tell them apart.
const std::string lookAlikeRaw = "vendor-1234-model-5678-serial-missing-name-Studio-Panel-external";

struct AliasKeyCase {
    const char* name;
    DisplaySnapshot snapshot;
    const char* expected;
};

class DisplayAliasKey : public ::testing::TestWithParam<AliasKeyCase> {};

// Runs for both the Keys and the Ports cases, which together cover the three forms of the key:
// serial, port, and position with role.
TEST_P(DisplayAliasKey, AddsPositionAndRoleOnlyWithoutSerial) {
    EXPECT_EQ(Builder::aliasKey(GetParam().snapshot), GetParam().expected);
}

// The true at the end makes it the main display, which turns the role at the end of the key into
// main-external.
DisplaySnapshot mainExternal() {
    auto snapshot = externalDisplay(4, "Studio Panel", 0, {0, 0, 2560, 1440}, true);
    return snapshot;
}

// Position keys use whole numbers found by moving the edges outward: left and top round down,
// right and bottom round up, and the size is the difference. For x 1511.9 and width 2560.2 the
// right edge is 4072.1, so the key has 1511 and 4073 - 1511 = 2562; rounding the width by itself
// would give 2561. In "--1512" the first dash is the separator and the second the minus sign.
// Negative zero must be written as 0, or one place would have two keys.
INSTANTIATE_TEST_SUITE_P(
    Keys, DisplayAliasKey,
    ::testing::Values(
        AliasKeyCase{"SerialLessSecondary", externalDisplay(2, "Studio Panel", 0, {1512, 0, 2560, 1440}),
                     "vendor-1234-model-5678-serial-missing-name-Studio-Panel-external"
                     "#local-bounds-1512x0x2560x1440#secondary-external"},
        AliasKeyCase{"LeftOfMainKeepsMinusSign", externalDisplay(2, "Studio Panel", 0, {-1512, 0, 1512, 982}),
                     "vendor-1234-model-5678-serial-missing-name-Studio-Panel-external"
                     "#local-bounds--1512x0x1512x982#secondary-external"},
        AliasKeyCase{"AboveAndLeftFractional", externalDisplay(2, "Studio Panel", 0, {-1511.5, -1080.25, 1511.5, 1080}),
                     "vendor-1234-model-5678-serial-missing-name-Studio-Panel-external"
                     "#local-bounds--1512x-1081x1512x1081#secondary-external"},
        AliasKeyCase{"FractionalBoundsUseIntegralRect",
                     externalDisplay(2, "Studio Panel", 0, {1511.5, 0, 2560.2, 1440}),
                     "vendor-1234-model-5678-serial-missing-name-Studio-Panel-external"
                     "#local-bounds-1511x0x2561x1440#secondary-external"},
        AliasKeyCase{"FractionalEdgesBothGoOutward", externalDisplay(2, "Studio Panel", 0, {1511.9, 0.4, 2560.2, 1440}),
                     "vendor-1234-model-5678-serial-missing-name-Studio-Panel-external"
                     "#local-bounds-1511x0x2562x1441#secondary-external"},
        AliasKeyCase{"NegativeZeroWrittenAsZero", externalDisplay(2, "Studio Panel", 0, {-0.0, -0.0, 1920, 1080}),
                     "vendor-1234-model-5678-serial-missing-name-Studio-Panel-external"
                     "#local-bounds-0x0x1920x1080#secondary-external"},
        AliasKeyCase{"MainExternal", mainExternal(),
                     "vendor-1234-model-5678-serial-missing-name-Studio-Panel-external"
                     "#local-bounds-0x0x2560x1440#main-external"},
        AliasKeyCase{"BuiltInMain", builtInDisplay(),
                     "vendor-1552-model-41007-serial-missing-name-Built-in-Display-builtin"
                     "#local-bounds-0x0x1512x982#main-builtin"},
        AliasKeyCase{"ReliableSerialIsRawValueWherever",
                     externalDisplay(2, "Studio Panel", 901, {-1511.5, 33.3, 2560.2, 1440}),
                     "vendor-1234-model-5678-serial-901-external"}),
    [](const auto& info) { return std::string(info.param.name); });

// Takes the snapshot by value, so the caller's display stays without a port and can still be used
// for comparison.
DisplaySnapshot pluggedInto(DisplaySnapshot snapshot, std::string connector) {
    snapshot.connector = std::move(connector);
    return snapshot;
}

// A known port replaces both position and role. Characters unfit for a key become one dash each:
// in "HDMI A/2 #x" the space, the slash, the second space and the # give "HDMI-A-2--x". Replacing
// # matters because that sign starts a new section of the key.
INSTANTIATE_TEST_SUITE_P(
    Ports, DisplayAliasKey,
    ::testing::Values(
        AliasKeyCase{"SerialLessOnAPort",
                     pluggedInto(externalDisplay(2, "Studio Panel", 0, {1512, 0, 2560, 1440}), "DP-1"),
                     "vendor-1234-model-5678-serial-missing-name-Studio-Panel-external#connector-DP-1"},
        AliasKeyCase{"PortNameIsSanitised",
                     pluggedInto(externalDisplay(2, "Studio Panel", 0, {0, 0, 2560, 1440}), "HDMI A/2 #x"),
                     "vendor-1234-model-5678-serial-missing-name-Studio-Panel-external#connector-HDMI-A-2--x"},
        AliasKeyCase{"BuiltInPanelOnItsPort", pluggedInto(builtInDisplay(), "eDP-1"),
                     "vendor-1552-model-41007-serial-missing-name-Built-in-Display-builtin#connector-eDP-1"},
        AliasKeyCase{"ReliableSerialIgnoresThePort",
                     pluggedInto(externalDisplay(2, "Studio Panel", 901, {0, 0, 2560, 1440}), "DP-1"),
                     "vendor-1234-model-5678-serial-901-external"}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks both directions: what may change without touching the port key, and that the position key
// can still be computed for a display whose port is known, which finding older aliases depends on.
TEST(DisplayAliasKey, OnAPortOnlyThePortCountsAndThePositionKeyStaysReadable) {
    const auto here = pluggedInto(externalDisplay(2, "Studio Panel", 0, {1512, 0, 2560, 1440}), "DP-1");
    auto elsewhere = here;
    // Place, role and id all change together, so equal keys show that none of them counts once a
    // port is known.
    elsewhere.bounds = {0, 0, 1920, 1080};
    elsewhere.isMain = true;
    elsewhere.id = 9;
    EXPECT_EQ(Builder::aliasKey(here), Builder::aliasKey(elsewhere));
    EXPECT_EQ(Builder::positionAliasKey(here), "vendor-1234-model-5678-serial-missing-name-Studio-Panel-external"
                                               "#local-bounds-1512x0x2560x1440#secondary-external");
    auto otherPort = here;
    // Only the port differs now, so the alias keys part while the position keys stay the same.
    otherPort.connector = "DP-2";
    EXPECT_NE(Builder::aliasKey(here), Builder::aliasKey(otherPort));
    EXPECT_EQ(Builder::positionAliasKey(here), Builder::positionAliasKey(otherPort));
}

// Without a serial or a port the alias key follows the place: moving x from 1512 to -2560 changes
// its bounds section. The raw value has no place in it and stays the same.
TEST(DisplayAliasKey, MovingChangesOnlyTheAliasKeyOfASerialLessDisplay) {
    const auto here = externalDisplay(2, "Studio Panel", 0, {1512, 0, 2560, 1440});
    auto moved = here;
    moved.bounds.x = -2560;
    EXPECT_NE(Builder::aliasKey(here), Builder::aliasKey(moved));
    EXPECT_EQ(DisplayIdentity::of(here).rawValue, DisplayIdentity::of(moved).rawValue);
}

// The left and right displays differ in id and place only, so they share one raw identity. The
// built-in panel also lacks a serial but has no double, and the office display has serial 901.
// GoogleTest builds a new fixture for each test, so a test may alter these freely.
class LookAlikeDisplays : public ::testing::Test {
protected:
    DisplaySnapshot left = externalDisplay(2, "Studio Panel", 0, {-2560, 0, 2560, 1440});
    DisplaySnapshot right = externalDisplay(3, "Studio Panel", 0, {1512, 0, 2560, 1440});
    DisplaySnapshot builtIn = builtInDisplay();
    DisplaySnapshot withSerial = externalDisplay(5, "Office", 901, {0, 1440, 1920, 1080});
};

// Confidence depends on the whole list and not on one display: the built-in panel and the
// look-alikes all lack a serial, but only the two that share a raw identity become ambiguous.
// Descriptors come back in the order of the input, which the indexes below rely on.
TEST_F(LookAlikeDisplays, SameNameWithoutSerialIsAmbiguousAndNoImportTarget) {
    const std::vector<DisplaySnapshot> displays{builtIn, left, right, withSerial};
    const auto descriptors = Builder::descriptors(displays, {});

    // Stops the test on a wrong count, as the lines below index into the result.
    ASSERT_EQ(descriptors.size(), 4U);
    EXPECT_EQ(descriptors[0].displayID, builtIn.id);
    EXPECT_EQ(descriptors[0].confidence, DisplayIdentityConfidence::serialMissing);
    EXPECT_EQ(descriptors[1].confidence, DisplayIdentityConfidence::ambiguous);
    EXPECT_EQ(descriptors[2].confidence, DisplayIdentityConfidence::ambiguous);
    EXPECT_EQ(descriptors[3].confidence, DisplayIdentityConfidence::reliable);
    EXPECT_EQ(descriptors[1].rawIdentity, lookAlikeRaw);
    EXPECT_EQ(descriptors[2].rawIdentity, lookAlikeRaw);
    EXPECT_NE(descriptors[1].aliasKey, descriptors[2].aliasKey);
    EXPECT_EQ(descriptors[1].reason,
              "같은 이름·모델·고유번호 없음으로 보이는 모니터가 여러 대라 어느 모니터인지 확실하지 않아 자동 적용을 "
              "멈췄습니다.");
    EXPECT_EQ(descriptors[0].reason,
              "이 모니터는 고유번호를 알려 주지 않습니다. 같은 모델을 여러 대 연결하면 저장값이 헷갈릴 수 있습니다.");
    EXPECT_EQ(descriptors[3].reason, "고유번호가 확인되어 저장값을 나중에 같은 모니터에 다시 적용할 수 있습니다.");

    // A raw identity is shared when more than one listed display has it. Import targets are the
    // rest, including the built-in panel, whose missing serial does no harm while it has no
    // double.
    EXPECT_EQ(Builder::sharedIdentityRawValues(displays), std::set<std::string>{lookAlikeRaw});
    EXPECT_EQ(Builder::safeImportTargetIdentityRawValues(displays),
              (std::set<std::string>{DisplayIdentity::of(builtIn).rawValue, DisplayIdentity::of(withSerial).rawValue}));
}

// Both displays have the same bounds, so the role at the end is all that can separate their keys.
TEST_F(LookAlikeDisplays, MainRoleAlsoSeparatesAliasKeys) {
    auto mainLeft = left;
    mainLeft.isMain = true;
    auto sameBoundsSecondary = left;
    const auto keys = Builder::descriptors({mainLeft, sameBoundsSecondary}, {});
    ASSERT_EQ(keys.size(), 2U);
    EXPECT_NE(keys[0].aliasKey, keys[1].aliasKey);
    // 14 is the length of "#main-external", so this compares just the end of the key.
    EXPECT_EQ(keys[0].aliasKey.substr(keys[0].aliasKey.size() - 14), "#main-external");
}

// Without a serial the name is part of the raw identity, so one changed name is enough to end the
// ambiguity. Both displays then count as import targets, though still with the lower confidence.
TEST_F(LookAlikeDisplays, DifferentNamesAreTwoSerialMissingTargets) {
    auto renamed = right;
    renamed.name = "Studio Panel B";
    const std::vector<DisplaySnapshot> displays{left, renamed};
    const auto descriptors = Builder::descriptors(displays, {});
    ASSERT_EQ(descriptors.size(), 2U);
    EXPECT_EQ(descriptors[0].confidence, DisplayIdentityConfidence::serialMissing);
    EXPECT_EQ(descriptors[1].confidence, DisplayIdentityConfidence::serialMissing);
    EXPECT_TRUE(Builder::sharedIdentityRawValues(displays).empty());
    EXPECT_EQ(Builder::safeImportTargetIdentityRawValues(displays).size(), 2U);
}

TEST_F(LookAlikeDisplays, AliasesAreFoundByAliasKeyAndTrimmed) {
    // Trimming covers Unicode spaces as well as ASCII ones: the ideographic space U+3000 is cut
    // from the first alias, and a lone no-break space U+00A0 counts as blank. A blank alias is
    // reported as no alias instead of an empty name, and the entry under the raw identity is not
    // used in its place.
    const std::map<std::string, std::string> aliases{
        {Builder::aliasKey(left), " \t왼쪽 모니터\u3000\n"},
        {Builder::aliasKey(right), "   "},
        {Builder::aliasKey(withSerial), "\u00A0"},
        {lookAlikeRaw, "stored under the raw value, not the alias key"},
    };
    const auto descriptors = Builder::descriptors({left, right, withSerial, builtIn}, aliases);
    ASSERT_EQ(descriptors.size(), 4U);
    EXPECT_EQ(descriptors[0].alias, std::optional<std::string>("왼쪽 모니터"));
    EXPECT_EQ(descriptors[1].alias, std::nullopt);
    EXPECT_EQ(descriptors[2].alias, std::nullopt);
    EXPECT_EQ(descriptors[3].alias, std::nullopt);
}

// Aliases given before ports told look-alikes apart are under where the display stood: read
// while nothing is under its port's key, and moved there with the display standing at that place.
TEST_F(LookAlikeDisplays, AliasesSavedByPositionAreReadAndMoveToThePort) {
    // The port is not part of the position key, so the portless left and right give the same
    // position keys as these two and can stand for the older entries below.
    const auto leftOnX = pluggedInto(left, "DP-1");
    const auto rightOnY = pluggedInto(right, "HDMI-A-2");
    const std::map<std::string, std::string> aliases{
        {Builder::positionAliasKey(left), "왼쪽"},
        {Builder::positionAliasKey(right), "오른쪽"},
        {Builder::aliasKey(rightOnY), "Right, by its port"},
    };
    // The left display has an entry only under its position and falls back to it. The right one
    // has entries under both keys, and the one for its port wins.
    const auto descriptors = Builder::descriptors({leftOnX, rightOnY}, aliases);
    ASSERT_EQ(descriptors.size(), 2U);
    EXPECT_EQ(descriptors[0].aliasKey, lookAlikeRaw + "#connector-DP-1");
    EXPECT_EQ(descriptors[0].alias, std::optional<std::string>("왼쪽"));
    EXPECT_EQ(descriptors[1].alias, std::optional<std::string>("Right, by its port"));

    // The result maps each old key to its new one and needs no aliases to do so. The portless left
    // stands in the same place as the one on DP-1, yet does not stop that one's move; only a
    // second display with a port at that place does, as checked below.
    EXPECT_EQ(
        Builder::positionAliasKeyMoves({leftOnX, rightOnY, withSerial, left}),
        (std::map<std::string, std::string>{{Builder::positionAliasKey(left), lookAlikeRaw + "#connector-DP-1"},
                                            {Builder::positionAliasKey(right), lookAlikeRaw + "#connector-HDMI-A-2"}}))
        << "displays with a serial or without a port keep their keys";
    // Two look-alikes at one place on two ports: which one the alias meant is unknown.
    EXPECT_TRUE(Builder::positionAliasKeyMoves({leftOnX, pluggedInto(left, "HDMI-A-2")}).empty());
}

// The list of displays drives the result, so a stored alias with no display to match produces no
// descriptor.
TEST_F(LookAlikeDisplays, NoDisplaysGiveNothing) {
    EXPECT_TRUE(Builder::descriptors({}, {{"k", "v"}}).empty());
    EXPECT_TRUE(Builder::sharedIdentityRawValues({}).empty());
    EXPECT_TRUE(Builder::safeImportTargetIdentityRawValues({}).empty());
}

// Members are raw identities, the form in which a group refers to its displays. The first flag
// decides whether the second look-alike is connected, the second whether a warning is expected.
struct GroupWarningCase {
    const char* name;
    std::vector<std::string> members;
    bool lookAlikesVisible;
    bool warns;
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class DisplayGroupWarning : public LookAlikeDisplays, public ::testing::WithParamInterface<GroupWarningCase> {};

TEST_P(DisplayGroupWarning, WarnsOnlyForVisibleLookAlikeMembers) {
    const auto& c = GetParam();
    // One look-alike is present in every case. Adding the right one makes two with the same raw
    // identity, and only then is that identity ambiguous.
    std::vector<DisplaySnapshot> visible{builtIn, withSerial, left};
    if (c.lookAlikesVisible) {
        visible.push_back(right);
    }
    const auto warning = Builder::groupWarning(c.members, visible);
    if (c.warns) {
        EXPECT_EQ(warning,
                  std::optional<std::string>("동일하게 보이는 모니터가 이 묶음에 있어 자동 적용은 건너뜁니다."));
    } else {
        EXPECT_EQ(warning, std::nullopt);
    }
}

// A warning needs both conditions at once: the shared identity is a member, and two displays with
// it are visible. The first and third cases each leave one condition out, and an empty group gives
// no warning even with both look-alikes connected.
INSTANTIATE_TEST_SUITE_P(
    Groups, DisplayGroupWarning,
    ::testing::Values(
        GroupWarningCase{"ReliableMembersOnly", {"vendor-1234-model-5678-serial-901-external"}, true, false},
        GroupWarningCase{
            "LookAlikeMemberVisible", {"vendor-1234-model-5678-serial-901-external", lookAlikeRaw}, true, true},
        GroupWarningCase{"LookAlikeMemberNotVisibleTwice", {lookAlikeRaw}, false, false},
        GroupWarningCase{"NoMembers", {}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ulvo
