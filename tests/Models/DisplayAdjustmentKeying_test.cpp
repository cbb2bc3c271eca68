/*
 * Tests which key a display's colour adjustment is stored under when several displays may share
 * one identity. A decision takes the target, the visible displays and the saved adjustments; one
 * table covers displays without a connector name, a second those with one. Later tests ask for the
 * moves from position keys to port keys, apply them to the saved map and run the decision again,
 * to show that each display still finds its value. The constants spell out the key formats in
 * full, so a change of format shows up here.
 */
#include "Models/DisplayAdjustmentKeying.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentityDescriptor.h"

namespace ulvo {
namespace {

using test::externalDisplay;

// Without a serial, the raw identity carries the display's name with its space turned into a
// hyphen, so two panels of the same model and name get the same one.
const std::string raw = "vendor-1234-model-5678-serial-missing-name-Studio-Panel-external";
// A position key adds the bounds as x, y, width and height, then the role. At x = -2560 the
// separating hyphen meets the minus sign, which gives the double hyphen in
// bounds--2560x0x2560x1440.
const std::string leftManual = raw + "#local-bounds--2560x0x2560x1440#secondary-external#manual-color-adjustment";
const std::string rightManual = raw + "#local-bounds-1512x0x2560x1440#secondary-external#manual-color-adjustment";
// With a serial the name is left out: the display called Office below has serial 901 and no name
// in its key.
const std::string serialRaw = "vendor-1234-model-5678-serial-901-external";

DisplaySnapshot left() {
    // The arguments are the display number, the name, the serial, where 0 means none, and the
    // bounds. The number 2 is what later appears in the suffix #display-2.
    return externalDisplay(2, "Studio Panel", 0, {-2560, 0, 2560, 1440});
}
DisplaySnapshot right() {
    return externalDisplay(3, "Studio Panel", 0, {1512, 0, 2560, 1440});
}
// Mirrored: same bounds and role as `left`, another display number.
DisplaySnapshot mirror() {
    return externalDisplay(7, "Studio Panel", 0, {-2560, 0, 2560, 1440});
}
DisplaySnapshot withSerial() {
    return externalDisplay(5, "Office", 901, {0, 1440, 1920, 1080});
}

// One call of the decision and its outcome. Only keys are listed for the saved values, because the
// test stores a default adjustment under each of them.
struct KeyingCase {
    const char* name;
    DisplaySnapshot target;
    std::vector<DisplaySnapshot> visible;
    std::vector<std::string> savedKeys;
    std::string expectedKey;
};

// Two tables instantiate this fixture. Their prefixes, Decisions and Ports, keep the generated
// suite names apart from each other and from the plain tests that use the same name.
class ColorAdjustmentKeying : public ::testing::TestWithParam<KeyingCase> {};

TEST_P(ColorAdjustmentKeying, ChoosesTheStorageKey) {
    const auto& c = GetParam();
    std::map<std::string, ColorAdjustment> existing;
    for (const auto& key : c.savedKeys) {
        existing[key] = ColorAdjustment{};
    }
    const auto decision = DisplayAdjustmentKeying::decision(c.target, c.visible, existing);
    EXPECT_EQ(decision.storageKey, c.expectedKey);

    // The recovery identity has to be the target's own identity with nothing but the raw value
    // replaced by the chosen key, so the whole object is compared.
    auto expectedRecovery = DisplayIdentity::of(c.target);
    expectedRecovery.rawValue = c.expectedKey;
    EXPECT_EQ(decision.recoveryIdentity, expectedRecovery);
}

// Rules for displays without a connector: a visible look-alike forces the position key, even if a
// value is saved under the raw identity, and equal bounds add the display number. A display
// standing alone keeps a saved value, looking under its numbered key before its plain position
// key, and otherwise uses the raw identity. In the last case the one visible display is a
// look-alike but the target itself is not listed, and that does not count as sharing.
INSTANTIATE_TEST_SUITE_P(
    Decisions, ColorAdjustmentKeying,
    ::testing::Values(
        KeyingCase{"SerialDisplayNothingSaved", withSerial(), {withSerial()}, {}, serialRaw},
        KeyingCase{"SingleSerialLessNothingSaved", left(), {left()}, {}, raw},
        KeyingCase{"OtherDisplaysValueIgnored", left(), {left(), withSerial()}, {serialRaw, rightManual}, raw},
        KeyingCase{"LookAlikesSideBySideLeft", left(), {left(), right()}, {}, leftManual},
        KeyingCase{"LookAlikesSideBySideRight", right(), {left(), right()}, {raw}, rightManual},
        KeyingCase{"MirroredLookAlikesUseDisplayNumber", left(), {left(), mirror()}, {}, leftManual + "#display-2"},
        KeyingCase{"MirroredOtherUsesItsNumber", mirror(), {left(), mirror()}, {leftManual}, leftManual + "#display-7"},
        KeyingCase{"AfterDisconnectManualValueKept", left(), {left()}, {leftManual, raw}, leftManual},
        KeyingCase{"AfterDisconnectNoManualValueFallsBack", left(), {left()}, {rightManual}, raw},
        KeyingCase{"DisplayKeyValueWinsWhenNotShared",
                   left(),
                   {left()},
                   {raw, leftManual, leftManual + "#display-2"},
                   leftManual + "#display-2"},
        KeyingCase{"DisplayKeyOfAnotherNumberIgnored", left(), {left()}, {leftManual + "#display-7"}, raw},
        KeyingCase{"SerialDisplayManualValueKept",
                   withSerial(),
                   {withSerial()},
                   {serialRaw + "#manual-color-adjustment"},
                   serialRaw + "#manual-color-adjustment"},
        KeyingCase{"TargetNotAmongVisible", left(), {right()}, {}, raw}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColorAdjustmentKeying, LookAlikesSideBySideNeverShareAKey) {
    // Left and mirror stand at the same place while right stands elsewhere, so position and
    // display number are both needed to get three different keys. A collision would make the set
    // smaller than the list.
    const std::vector<DisplaySnapshot> visible{left(), right(), mirror()};
    std::set<std::string> keys;
    for (const auto& display : visible) {
        keys.insert(DisplayAdjustmentKeying::decision(display, visible, {}).storageKey);
    }
    EXPECT_EQ(keys.size(), visible.size());
}

// ---- Look-alikes told apart by their ports ----

const std::string portX = raw + "#connector-DP-1#manual-color-adjustment";
// A port key has the connector name in place of bounds and role, so it stays the same when the
// display is moved or changes resolution.
const std::string portY = raw + "#connector-HDMI-A-2#manual-color-adjustment";

DisplaySnapshot onPort(DisplaySnapshot display, std::string connector) {
    display.connector = std::move(connector);
    return display;
}
// The adjusted twin, on DP-1 at the left; its look-alike on HDMI-A-2 at the right.
DisplaySnapshot twinX() {
    return onPort(left(), "DP-1");
}
DisplaySnapshot twinY() {
    return onPort(right(), "HDMI-A-2");
}

// With a connector, a value saved for the port comes first, then one saved by position, with or
// without the display number. If neither exists, the port key is used while a look-alike is
// visible, and the raw identity when the display is alone. Two look-alikes on one port name get
// the display number appended to the port key.
INSTANTIATE_TEST_SUITE_P(
    Ports, ColorAdjustmentKeying,
    ::testing::Values(
        KeyingCase{"LookAlikesGetTheirPortsKeys", twinX(), {twinX(), twinY()}, {}, portX},
        KeyingCase{"TheOtherLookAlikeGetsItsOwn", twinY(), {twinX(), twinY()}, {portX}, portY},
        KeyingCase{"APortsValueIsKeptAlone", twinX(), {twinX()}, {raw, portX}, portX},
        // Alone and nothing saved for its port: the raw value, as for any single monitor.
        KeyingCase{"AloneWithoutAPortsValue", twinY(), {twinY()}, {portX, raw}, raw},
        // Where its twin stood, on its own port: the twin's value is not its.
        KeyingCase{"ThePortNotThePlaceDecides", onPort(left(), "HDMI-A-2"), {onPort(left(), "HDMI-A-2")}, {portX}, raw},
        // Where it stands there is no rule about its port: a new resolution keeps the key.
        KeyingCase{"ResolutionAndRoleDoNotMatter",
                   onPort(externalDisplay(2, "Studio Panel", 0, {0, 0, 1920, 1080}, true), "DP-1"),
                   {onPort(externalDisplay(2, "Studio Panel", 0, {0, 0, 1920, 1080}, true), "DP-1"), twinY()},
                   {portX},
                   portX},
        // Saved before ports told look-alikes apart: still read while its port holds nothing.
        KeyingCase{"APositionValueIsStillRead", twinX(), {twinX(), twinY()}, {leftManual}, leftManual},
        KeyingCase{"APositionValueAloneIsStillRead", twinX(), {twinX()}, {leftManual, raw}, leftManual},
        KeyingCase{"APortsValueWinsOverAPositionValue", twinX(), {twinX(), twinY()}, {leftManual, portX}, portX},
        KeyingCase{"AMirroredPositionValueIsStillRead",
                   twinX(),
                   {twinX(), onPort(mirror(), "HDMI-A-2")},
                   {leftManual + "#display-2"},
                   leftManual + "#display-2"},
        // Two look-alikes the platform names one port for: only the display number is left.
        KeyingCase{
            "OnePortForTwoUsesTheDisplayNumber", twinX(), {twinX(), onPort(right(), "DP-1")}, {}, portX + "#display-2"},
        KeyingCase{"SerialDisplayIgnoresItsPort",
                   onPort(withSerial(), "DP-3"),
                   {onPort(withSerial(), "DP-3")},
                   {},
                   serialRaw}),
    [](const auto& info) { return std::string(info.param.name); });

struct PositionMoveCase {
    const char* name;
    std::vector<DisplaySnapshot> visible;
    std::vector<std::string> savedKeys;
    // Expected moves from old key to new key, limited to old keys that are in savedKeys.
    std::map<std::string, std::string> moves;
};

// Each move goes from the key the display's value was saved under where it stood to the key
// of its port; what the decision reads before the move it reads after it, under the new key.
TEST(ColorAdjustmentKeying, PositionValuesMoveToThePortOfTheDisplayStandingThere) {
    // An empty expected map means that nothing may be carried over: the saved value belongs to
    // another place, no connector is named, or two displays share both place and port, so the
    // value cannot be assigned to one of them.
    const std::vector<PositionMoveCase> cases = {
        {"two look-alikes", {twinX(), twinY()}, {leftManual, rightManual}, {{leftManual, portX}, {rightManual, portY}}},
        {"alone with its value", {twinX()}, {leftManual}, {{leftManual, portX}}},
        {"alone without one", {twinX()}, {rightManual, raw}, {}},
        {"mirrored",
         {twinX(), onPort(mirror(), "HDMI-A-2")},
         {leftManual + "#display-2", leftManual + "#display-7"},
         {{leftManual + "#display-2", portX}, {leftManual + "#display-7", portY}}},
        {"no ports named", {left(), right()}, {leftManual, rightManual}, {}},
        {"one place for two with one port", {twinX(), onPort(mirror(), "DP-1")}, {leftManual}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, ColorAdjustment> existing;
        ColorAdjustment distinct;
        for (const auto& key : c.savedKeys) {
            // Adding 0.1 for each key gives the saved adjustments different values.
            distinct.warmth += 0.1;
            existing[key] = distinct;
        }
        auto moves = DisplayAdjustmentKeying::positionKeyMoves(c.visible, existing);
        // Drops moves whose source holds no value. The expected maps list only real transfers, and
        // the at() call below would throw for a missing key.
        std::erase_if(moves, [&](const auto& move) { return !existing.contains(move.first); });
        EXPECT_EQ(moves, c.moves);

        // Works on a copy, because the decisions before the move still need the original map.
        auto moved = existing;
        for (const auto& [from, to] : moves) {
            // Copy first, then erase: the other way round, at() would no longer find the source.
            moved[to] = moved.at(from);
            moved.erase(from);
        }
        for (const auto& display : c.visible) {
            const auto before = DisplayAdjustmentKeying::decision(display, c.visible, existing).storageKey;
            const auto after = DisplayAdjustmentKeying::decision(display, c.visible, moved).storageKey;
            // A display whose key was moved must now get the new one, so leftManual becomes portX
            // in the first case; a display whose key was not moved must get the same key as
            // before.
            const auto renamed = moves.contains(before) ? moves.at(before) : before;
            EXPECT_EQ(after, renamed) << display.id;
            // A value that was found before must still be found, and a key that held nothing must
            // not have gained a value.
            EXPECT_EQ(moved.contains(after), existing.contains(before)) << display.id;
        }
    }
}

TEST(ColorAdjustmentKeying, AfterTheMoveTheOtherLookAlikeAtThatPlaceNoLongerTakesTheValue) {
    std::map<std::string, ColorAdjustment> saved{{leftManual, ColorAdjustment{}}};
    // This display has the bounds of twinX but the port of twinY, so a position key fits it while
    // portX does not.
    const auto otherAtThatPlace = onPort(left(), "HDMI-A-2");
    // Before the move the position value goes to whichever look-alike stands there...
    EXPECT_EQ(DisplayAdjustmentKeying::decision(otherAtThatPlace, {otherAtThatPlace}, saved).storageKey, leftManual);
    // ...once the adjusted one has been seen there, it follows that one's port.
    for (const auto& [from, to] : DisplayAdjustmentKeying::positionKeyMoves({twinX()}, saved)) {
        saved[to] = saved.at(from);
        saved.erase(from);
    }
    // With leftManual erased, nothing saved fits its place or its port, and a display standing
    // alone then falls back to the raw identity.
    EXPECT_EQ(DisplayAdjustmentKeying::decision(otherAtThatPlace, {otherAtThatPlace}, saved).storageKey, raw);
    EXPECT_EQ(DisplayAdjustmentKeying::decision(twinX(), {twinX()}, saved).storageKey, portX);
}

} // namespace
} // namespace ulvo
