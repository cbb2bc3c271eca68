/*
 * Checks how a description of a compositor's heads becomes a display list, and how a change to
 * that list becomes settings for the compositor, with no compositor running. Tests start from
 * plain snapshots, often copies of one desk that are altered in a single respect. Small adapters
 * turn a snapshot into the shared display configuration, then query it directly or through a
 * display list over a fake backend. For changes, the display list first yields an error or a
 * desired configuration, and only the latter is planned against the original snapshot. Plans are
 * therefore either an error code or a list of head settings, and the tests check which one they
 * hold before reading it.
 */
#include "Platform/Linux/Wayland/WaylandLayout.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>

#include "Platform/Shared/DisplayArrangement.h"
#include "Platform/PlatformErrors.h"
#include "Platform/Shared/SnapshotDisplayPlatform.h"
#include "Support/DisplayListChanges.h"
#include "Support/Fakes/FakeDisplayConfigurationBackend.h"

namespace ulvo::platform {
namespace {

// A laptop panel at 2x, a monitor turned on its side to its right and a little higher, listed
// first, and a monitor that is switched off.
WaylandOutputSnapshot waylandDeskFixture() {
    WaylandHead side;
    side.name = "DP-2";
    // The last mode has no size, so tests can check that it is not listed and that a head showing
    // it is no display. Mode 1 is current and is not the preferred one, which leaves mode 0 free
    // as the target of a switch.
    side.modes = {{1920, 1080, 60000, true, true}, {1280, 1024, 75025, false, true}, {0, 0, 0, false, true}};
    side.currentMode = 1;
    // The panel is 2880 pixels wide at scale 2, so it covers 1440 logical units and this head
    // begins exactly at its right edge.
    side.x = 1440;
    side.y = -100;
    side.transform = 1;
    side.enabled = true;

    WaylandHead panel;
    panel.name = "eDP-1";
    panel.modes = {{2880, 1800, 60000, true, true}};
    panel.currentMode = 0;
    panel.scale = 2;
    panel.enabled = true;

    // No current mode is set and the head stays disabled. Its odd position matters only because a
    // plan has to hand it back unchanged.
    WaylandHead off;
    off.name = "HDMI-A-1";
    off.modes = {{3840, 2160, 30000, true, true}};
    off.x = 5000;
    off.y = 7;

    // Tests reach heads by index: 0 is the side monitor, 1 the panel, 2 the one that is off.
    // Reordering this list would make them alter the wrong head. The final value is the flag that
    // lets the layout be configured.
    return {{side, panel, off}, true};
}

// The heads as the display list reads them, without EDIDs.
DisplayConfigurationSnapshot waylandListSnapshot(const WaylandOutputSnapshot& snapshot) {
    // The callback is asked for the EDID bytes of a connector. Returning an empty vector keeps the
    // result dependent on the snapshot alone, not on the monitors of the machine running the
    // tests.
    return waylandConfigurationSnapshot(snapshot, [](const std::string&) { return std::vector<std::uint8_t>{}; });
}

// The display list over a compositor that shows `snapshot`.
struct WaylandDisplayList {
    // The members are initialised before this body runs, so the display list already exists when
    // the snapshot is set. It sees the snapshot because it shares the same backend object.
    explicit WaylandDisplayList(const WaylandOutputSnapshot& snapshot) {
        desktop->setSnapshot(waylandListSnapshot(snapshot));
    }
    // Must stay declared before the display list, which takes this pointer in its initialiser;
    // members are initialised in declaration order.
    std::shared_ptr<ulvo::test::FakeDisplayConfigurationBackend> desktop =
        std::make_shared<ulvo::test::FakeDisplayConfigurationBackend>();
    SnapshotDisplayPlatform displays{desktop};
};

std::vector<DisplayID> waylandActiveDisplays(const WaylandOutputSnapshot& snapshot) {
    return snapshotActiveDisplays(waylandListSnapshot(snapshot));
}
std::optional<DisplayID> waylandMainDisplay(const WaylandOutputSnapshot& snapshot) {
    return snapshotMainDisplay(waylandListSnapshot(snapshot));
}
PlatformRect waylandGlobalBounds(const WaylandOutputSnapshot& snapshot, DisplayID display) {
    return snapshotGlobalBounds(waylandListSnapshot(snapshot), display);
}
std::optional<std::vector<DisplayMode>> waylandDisplayModes(const WaylandOutputSnapshot& snapshot, DisplayID display) {
    // The temporary list lives until the end of the full expression, and the result is returned by
    // value, so nothing refers to the list afterwards.
    return WaylandDisplayList(snapshot).displays.allModes(display, true);
}
std::optional<DisplayMode> waylandCurrentDisplayMode(const WaylandOutputSnapshot& snapshot, DisplayID display) {
    return WaylandDisplayList(snapshot).displays.currentMode(display);
}
std::vector<DisplayArrangement> waylandDisplayArrangement(const WaylandOutputSnapshot& snapshot) {
    return snapshotArrangement(waylandListSnapshot(snapshot));
}

// What the compositor is sent when the display list makes a change on `snapshot`.
WaylandPlanResult waylandPlanOf(const WaylandOutputSnapshot& snapshot, const ulvo::test::DisplayListChange& change) {
    // An error here means the display list refused the change before any plan was made. It is
    // passed on as the result, so callers see refusals from the list and from the planner in the
    // same form.
    if (const auto* error = std::get_if<std::int32_t>(&change)) return *error;
    return planWaylandConfiguration(snapshot, std::get<DesiredDisplayConfiguration>(change));
}
// The mode is looked up against the list form of the snapshot, while the plan is made from the
// snapshot itself, which still holds transforms, scales and mode indices to send back.
WaylandPlanResult planWaylandModeSwitch(const WaylandOutputSnapshot& snapshot, DisplayID display,
                                        const DisplayMode& mode) {
    return waylandPlanOf(snapshot, ulvo::test::displayListModeSwitch(waylandListSnapshot(snapshot), display, mode));
}
// The origins in the moves are in global coordinates, relative to the main display, not in the
// compositor's own layout coordinates.
WaylandPlanResult planWaylandOriginMoves(const WaylandOutputSnapshot& snapshot,
                                         const std::vector<ConfiguredOrigin>& moves) {
    return waylandPlanOf(snapshot, ulvo::test::displayListOriginMoves(waylandListSnapshot(snapshot), moves));
}

// An ID is computed from the connector name alone, so these constants stay valid for every altered
// copy of the desk, even one with a head moved or switched off.
const DisplayID waylandPanelID = waylandDisplayID("eDP-1");
const DisplayID waylandSideID = waylandDisplayID("DP-2");
const DisplayID waylandOffID = waylandDisplayID("HDMI-A-1");

// Finds a setting by connector so that tests do not depend on the order of the plan. The reference
// points into the vector passed in, which must outlive it. A missing name throws, which fails the
// test instead of yielding a made-up setting.
const WaylandHeadSetting& waylandSettingNamed(const std::vector<WaylandHeadSetting>& settings, const char* name) {
    for (const auto& setting : settings)
        if (setting.name == name) return setting;
    throw std::runtime_error(std::string("no setting for ") + name);
}

TEST(WaylandLayoutTest, ListsEnabledHeadsMainFirstWithLogicalBoundsAroundTheMainDisplay) {
    const auto desk = waylandDeskFixture();
    // The side monitor comes first in the snapshot, yet the panel leads the list because it is the
    // main display.
    EXPECT_EQ(waylandActiveDisplays(desk), (std::vector<DisplayID>{waylandPanelID, waylandSideID}));
    EXPECT_EQ(waylandMainDisplay(desk), waylandPanelID) << "the head at the layout's origin";
    // Scale 2 halves the panel; the side monitor's 1280x1024 mode stands on its side.
    EXPECT_EQ(waylandGlobalBounds(desk, waylandPanelID), (PlatformRect{0, 0, 1440, 900}));
    // Turning the monitor swaps its sides, 1280x1024 becoming 1024x1280. The negative y is kept,
    // since bounds are measured from the main display and may lie above it.
    EXPECT_EQ(waylandGlobalBounds(desk, waylandSideID), (PlatformRect{1440, -100, 1024, 1280}));
    // A head that is switched off gets an empty rectangle, although the snapshot still records a
    // position for it.
    EXPECT_EQ(waylandGlobalBounds(desk, waylandOffID), PlatformRect{});

    // Nothing at the origin: the first active head is main, and the space starts at its corner.
    auto shifted = desk;
    shifted.heads[1].x = 100;
    shifted.heads[1].y = 50;
    EXPECT_EQ(waylandMainDisplay(shifted), waylandSideID);
    EXPECT_EQ(waylandGlobalBounds(shifted, waylandSideID), (PlatformRect{0, 0, 1024, 1280}));
    // The side monitor at 1440,-100 is now the zero point, so the panel at 100,50 lies at 100 -
    // 1440 = -1340 and 50 + 100 = 150.
    EXPECT_EQ(waylandGlobalBounds(shifted, waylandPanelID), (PlatformRect{-1340, 150, 1440, 900}));

    // An enabled head that shows no mode of any size is no display.
    auto sizeless = desk;
    // Index 2 is the mode of size zero; the head itself stays enabled.
    sizeless.heads[0].currentMode = 2;
    EXPECT_EQ(waylandActiveDisplays(sizeless), (std::vector<DisplayID>{waylandPanelID}));
}

// A connection made later (the command line's) meets the compositor's outputs in another order than
// one that saw them come one by one (the interface's): both list them alike, by connector.
TEST(WaylandLayoutTest, HeadsAreListedByConnectorWhateverOrderTheCompositorAnnouncedThem) {
    const auto headNamed = [](const char* name, std::int32_t x) {
        WaylandHead head;
        head.name = name;
        head.modes = {{1280, 720, 60000, true, true}};
        head.currentMode = 0;
        head.x = x;
        head.enabled = true;
        return head;
    };
    // The numbers in the names count as numbers: a plain character comparison would put
    // HEADLESS-10 before HEADLESS-2.
    const std::vector<DisplayID> expected{waylandDisplayID("HEADLESS-1"), waylandDisplayID("HEADLESS-2"),
                                          waylandDisplayID("HEADLESS-3"), waylandDisplayID("HEADLESS-10")};
    const std::vector<std::vector<const char*>> announcements{
        {"HEADLESS-1", "HEADLESS-2", "HEADLESS-3", "HEADLESS-10"},
        {"HEADLESS-1", "HEADLESS-3", "HEADLESS-2", "HEADLESS-10"},
        {"HEADLESS-10", "HEADLESS-3", "HEADLESS-2", "HEADLESS-1"},
    };
    for (const auto& order : announcements) {
        WaylandOutputSnapshot snapshot;
        snapshot.configurable = true;
        std::int32_t x = 1280;
        // The step is taken for HEADLESS-1 too, so the others get different positions in each
        // announcement. In the first order HEADLESS-2 stands at 2560, in the last at 3840. The
        // expected list is the same, so position beyond the main display plays no part in the
        // order.
        for (const char* name : order) {
            // HEADLESS-1 at the origin is the main display; the others stand to its right.
            snapshot.heads.push_back(headNamed(name, std::string_view(name) == "HEADLESS-1" ? 0 : x));
            x += 1280;
        }
        SCOPED_TRACE(std::string(order[0]) + " " + order[1] + " " + order[2] + " " + order[3]);
        EXPECT_EQ(waylandActiveDisplays(snapshot), expected);
    }
}

TEST(WaylandLayoutTest, ModesCarryPixelsPointsRefreshAndThePreferredFlag) {
    const auto desk = waylandDeskFixture();
    const auto side = waylandDisplayModes(desk, waylandSideID);
    ASSERT_TRUE(side);
    // Stops the test here on a mismatch, because the lines below index both entries.
    ASSERT_EQ(side->size(), 2u) << "a mode without a size is left out";
    EXPECT_EQ((*side)[0], (DisplayMode{0, 1920, 1080, 1920, 1080, 60.0,
                                       displayModeValidFlag | displayModeSafeFlag | displayModeDefaultFlag}));
    // The refresh rate goes from 75025 millihertz to 75.025 hertz. The size stays 1280x1024
    // although the monitor is turned: rotation affects the bounds, not the listed modes. At scale
    // 1 points and pixels agree.
    EXPECT_EQ((*side)[1], (DisplayMode{1, 1280, 1024, 1280, 1024, 75.025, displayModeValidFlag | displayModeSafeFlag}));
    EXPECT_EQ(waylandCurrentDisplayMode(desk, waylandSideID), (*side)[1]);

    const auto panel = waylandCurrentDisplayMode(desk, waylandPanelID);
    ASSERT_TRUE(panel);
    // Scale 2 separates the two sizes: 2880 pixels are 1440 points.
    EXPECT_EQ(panel->width, 1440);
    EXPECT_EQ(panel->pixelWidth, 2880);

    // The head does have a mode in the snapshot, but being off it has no list at all, which is
    // distinct from an empty list.
    EXPECT_EQ(waylandDisplayModes(desk, waylandOffID), std::nullopt);
    EXPECT_EQ(waylandCurrentDisplayMode(desk, waylandOffID), std::nullopt);
}

TEST(WaylandLayoutTest, AModeSwitchNamesEveryHeadAndChangesOnlyTheOneAskedFor) {
    const auto desk = waylandDeskFixture();
    const auto modes = *waylandDisplayModes(desk, waylandSideID);
    const auto plan = planWaylandModeSwitch(desk, waylandSideID, modes[0]);
    ASSERT_TRUE(std::holds_alternative<std::vector<WaylandHeadSetting>>(plan));
    const auto& settings = std::get<std::vector<WaylandHeadSetting>>(plan);
    // The head that is off counts as well: the plan covers the whole layout, not just the displays
    // in use.
    ASSERT_EQ(settings.size(), 3u);
    // After the mode come its index in the head's list, the position, the transform and the scale.
    // The position remains 1440,-100: a mode switch does not shift the layout to zero as an origin
    // move does.
    EXPECT_EQ(waylandSettingNamed(settings, "DP-2"),
              (WaylandHeadSetting{"DP-2", true, desk.heads[0].modes[0], 0, 1440, -100, 1, 1}));
    EXPECT_EQ(waylandSettingNamed(settings, "eDP-1"),
              (WaylandHeadSetting{"eDP-1", true, desk.heads[1].modes[0], 0, 0, 0, 0, 2}));
    const auto& off = waylandSettingNamed(settings, "HDMI-A-1");
    EXPECT_FALSE(off.enabled);

    // A mode the compositor shows but does not list is asked for by its size and refresh rate.
    auto unlisted = desk;
    unlisted.heads[1].modes[0].listed = false;
    const auto unlistedPlan = planWaylandModeSwitch(unlisted, waylandSideID, modes[0]);
    ASSERT_TRUE(std::holds_alternative<std::vector<WaylandHeadSetting>>(unlistedPlan));
    const auto& panel = waylandSettingNamed(std::get<std::vector<WaylandHeadSetting>>(unlistedPlan), "eDP-1");
    // The panel is not the display being switched, but its current mode still has to be sent.
    // Without a listed index, the width and the other mode values are what identify it.
    EXPECT_EQ(panel.listedMode, std::nullopt);
    EXPECT_EQ(panel.mode.width, 2880);

    auto describedOnly = desk;
    describedOnly.configurable = false;
    auto otherRefresh = modes[0];
    // Everything but the rate matches mode 0, so the refusal below shows that 59.94 is not rounded
    // to the listed 60.
    otherRefresh.refreshRate = 59.94;
    // The snapshot is held by reference; the rows name locals declared above, which outlive the
    // table.
    const struct {
        const char* name;
        const WaylandOutputSnapshot& snapshot;
        DisplayID display;
        DisplayMode mode;
        std::int32_t error;
    } failures[] = {
        {"no output manager", describedOnly, waylandSideID, modes[0], DisplayErrorCode::notImplemented},
        {"a display that is off", desk, waylandOffID, modes[0], DisplayErrorCode::illegalArgument},
        {"a mode the display does not list", desk, waylandSideID, otherRefresh, DisplayErrorCode::illegalArgument},
        {"another display's mode", desk, waylandPanelID, modes[0], DisplayErrorCode::illegalArgument},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        const auto result = planWaylandModeSwitch(failure.snapshot, failure.display, failure.mode);
        ASSERT_TRUE(std::holds_alternative<std::int32_t>(result));
        EXPECT_EQ(std::get<std::int32_t>(result), failure.error);
    }
}

TEST(WaylandLayoutTest, OriginMovesAreGlobalAndTheLayoutIsShiftedToStartAtZero) {
    auto desk = waylandDeskFixture();
    // The panel main at 0,0; the side monitor goes to the panel's left, level with it.
    const auto plan = planWaylandOriginMoves(desk, {{waylandSideID, -1024, 0}});
    ASSERT_TRUE(std::holds_alternative<std::vector<WaylandHeadSetting>>(plan));
    const auto& settings = std::get<std::vector<WaylandHeadSetting>>(plan);
    // In global terms the side monitor is at -1024 and the panel at 0. The leftmost edge has to
    // become 0, so 1024 is added to both, giving 0 and 1024. The turned monitor is 1024 wide, so
    // the two still touch.
    EXPECT_EQ(waylandSettingNamed(settings, "DP-2").x, 0);
    EXPECT_EQ(waylandSettingNamed(settings, "DP-2").y, 0);
    EXPECT_EQ(waylandSettingNamed(settings, "eDP-1").x, 1024);
    EXPECT_EQ(waylandSettingNamed(settings, "eDP-1").y, 0);
    EXPECT_EQ(waylandSettingNamed(settings, "eDP-1").listedMode, 0u) << "the mode is sent back unchanged";
    // A head that is off keeps where it was and takes no part in the shift.
    EXPECT_EQ(waylandSettingNamed(settings, "HDMI-A-1").x, 5000);
    EXPECT_EQ(waylandSettingNamed(settings, "HDMI-A-1").y, 7);

    // The global space starts at the main display, wherever the compositor's origin is.
    desk.heads[1].x = 300;
    desk.heads[1].y = 300;
    desk.heads[0].x = 0;
    desk.heads[0].y = 0;
    ASSERT_EQ(waylandMainDisplay(desk), waylandSideID);
    // The side monitor is main at 0,0, so the panel's target of 1024,0 is its right edge. Nothing
    // lies left of or above zero, and the plan therefore needs no shift.
    const auto relative = planWaylandOriginMoves(desk, {{waylandPanelID, 1024, 0}});
    ASSERT_TRUE(std::holds_alternative<std::vector<WaylandHeadSetting>>(relative));
    EXPECT_EQ(waylandSettingNamed(std::get<std::vector<WaylandHeadSetting>>(relative), "eDP-1").x, 1024);
    EXPECT_EQ(waylandSettingNamed(std::get<std::vector<WaylandHeadSetting>>(relative), "DP-2").x, 0);

    auto describedOnly = waylandDeskFixture();
    describedOnly.configurable = false;
    // In the last row the side monitor goes to -2147483648 while the panel stays at 0. Bringing
    // the left edge to 0 would put the panel at 2147483648, one more than a signed 32-bit position
    // can hold, hence the range error.
    const struct {
        const char* name;
        WaylandOutputSnapshot snapshot;
        std::vector<ConfiguredOrigin> moves;
        std::int32_t error;
    } failures[] = {
        {"no output manager", describedOnly, {{waylandSideID, 0, 900}}, DisplayErrorCode::notImplemented},
        {"a display that is off", waylandDeskFixture(), {{waylandOffID, 0, 900}}, DisplayErrorCode::illegalArgument},
        {"farther apart than the protocol reaches",
         waylandDeskFixture(),
         {{waylandSideID, std::numeric_limits<std::int32_t>::min(), 0}},
         DisplayErrorCode::rangeCheck},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        const auto result = planWaylandOriginMoves(failure.snapshot, failure.moves);
        ASSERT_TRUE(std::holds_alternative<std::int32_t>(result));
        EXPECT_EQ(std::get<std::int32_t>(result), failure.error);
    }
}

TEST(WaylandLayoutTest, ArrangementNoticesSeeMovesModeAndRefreshChanges) {
    const auto before = waylandDeskFixture();
    // Each change touches only head 0, the side monitor, so one set of flags per case is enough.
    // The lambdas capture nothing, which lets them be stored as plain function pointers.
    const struct {
        const char* name;
        void (*change)(WaylandOutputSnapshot&);
        DisplayChangeFlags sideFlags;
    } cases[] = {
        {"moved", [](WaylandOutputSnapshot& s) { s.heads[0].y = 0; },
         DisplayChange::moved | DisplayChange::desktopShapeChanged},
        {"another mode", [](WaylandOutputSnapshot& s) { s.heads[0].currentMode = 0; },
         DisplayChange::setMode | DisplayChange::desktopShapeChanged},
        {"the same size at another refresh rate",
         [](WaylandOutputSnapshot& s) { s.heads[0].modes[1].refreshMillihertz = 60020; },
         DisplayChange::setMode | DisplayChange::desktopShapeChanged},
        {"switched off", [](WaylandOutputSnapshot& s) { s.heads[0].enabled = false; },
         DisplayChange::removed | DisplayChange::desktopShapeChanged},
        // The same connector, the same mode and place: only the monitor plugged in is another.
        {"another monitor's serial number", [](WaylandOutputSnapshot& s) { s.heads[0].serialNumber = "B2"; },
         DisplayChange::removed | DisplayChange::added | DisplayChange::desktopShapeChanged},
        {"another model", [](WaylandOutputSnapshot& s) { s.heads[0].model = "Other"; },
         DisplayChange::removed | DisplayChange::added | DisplayChange::desktopShapeChanged},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A fresh copy for each case keeps one change from adding to the next.
        auto after = before;
        testCase.change(after);
        const auto changes = arrangementChanges(waylandDisplayArrangement(before), waylandDisplayArrangement(after));
        // The whole list is compared, so a notice for the panel, which did not change, would fail
        // the case. A replaced monitor gives one entry with both removed and added, because the ID
        // follows the connector and stays the same.
        EXPECT_EQ(changes,
                  (std::vector<std::pair<DisplayID, DisplayChangeFlags>>{{waylandSideID, testCase.sideFlags}}));
    }
    // Comparing an arrangement with itself must give no notices.
    EXPECT_TRUE(arrangementChanges(waylandDisplayArrangement(before), waylandDisplayArrangement(before)).empty());
}

} // namespace
} // namespace ulvo::platform
