// The GNOME display backend: GNOME's state as a snapshot, a desired configuration as the one
// ApplyMonitorsConfig is asked for, both against a stand-in display service on a private session
// bus (what is sent, each refusal in words, the change watch), and against real headless mutter
// with two virtual monitors, read back with `gdbus call`.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

#include <nlohmann/json.hpp>

#include "Platform/Linux/EdidBuilder.h"
#include "Platform/Linux/Gnome/GnomeDisplayBackend.h"
#include "Platform/Linux/Gnome/GnomeLayout.h"
#include "Platform/Desktop.h"
#include "Platform/Linux/WithheldColorTablesGammaPlatform.h"
#include "Platform/Linux/SysfsTree.h"
#include "Platform/PlatformErrors.h"
#include "Platform/PlatformServices.h"
#include "Platform/Shared/SnapshotDisplayPlatform.h"
#include "Support/CommaDecimalLocale.h"
#include "Support/PrivateSessionBus.h"
#include "Support/RealMutter.h"
#include "Support/RunCommand.h"
#include "Support/StandInDisplayConfig.h"
#include "Support/TempDir.h"

namespace ulvo::platform {
namespace {

// DP-1 (main, at the origin, three modes), HDMI-1 (built-in, to its right, turned 90 degrees) and
// eDP-1, which is off. The first two are what the stand-in service serves.
MutterDisplayState gnomeBackendState() {
    // A spec is connector, vendor, product and serial. The same values appear in the list of
    // monitors and in the logical monitors, which is how the two are matched.
    const MutterMonitorSpec dell{"DP-1", "DEL", "DELL U2720Q", "7XK2M83"};
    const MutterMonitorSpec panel{"HDMI-1", "BOE", "0x0bca", "0x00000000"};
    const MutterMonitorSpec off{"eDP-1", "SHP", "0x14f9", "0x00000000"};
    MutterDisplayState state;
    state.serial = 5;
    state.layoutMode = MutterLayoutMode::logical;
    state.supportsChangingLayoutMode = true;
    // The first two flags of a mode say whether it is current and whether it is preferred. eDP-1
    // has no current mode, and its preferred one is the second, so code that simply takes the
    // first mode of a display being turned on would fail the tests.
    state.monitors = {
        {dell,
         {{"2560x1440@59.951", 2560, 1440, 59.951, 1.0, {1.0, 1.25, 2.0}, true, true, false},
          {"1920x1080@60.000", 1920, 1080, 60.0, 1.0, {1.0, 2.0}, false, false, false},
          {"1280x720@60.000", 1280, 720, 60.0, 1.0, {1.0}, false, false, false}},
         false,
         "Dell 27\""},
        {panel, {{"1920x1080@60.000", 1920, 1080, 60.0, 1.0, {1.0}, true, true, false}}, true, "Built-in display"},
        {off,
         {{"3840x2160@60.000", 3840, 2160, 60.0, 2.0, {1.0, 2.0}, false, false, false},
          {"2560x1440@60.000", 2560, 1440, 60.0, 1.0, {1.0, 2.0}, false, true, false}},
         true,
         "Built-in display"}};
    // eDP-1 is in neither logical monitor, which is what makes it off. The panel starts at 2560,
    // the right edge of the Dell at scale 1. Turned by 90 degrees, its 1920x1080 mode takes 1080
    // across and 1920 down, a width that several cases below count on.
    state.logicalMonitors = {{0, 0, 1.0, MutterTransform::normal, true, {dell}},
                             {2560, 0, 1.0, MutterTransform::rotate90, false, {panel}}};
    return state;
}

MutterDisplayState gnomeBackendStandInState() {
    auto state = gnomeBackendState();
    state.monitors.pop_back();
    state.globalScaleRequired = false;
    return state;
}

// What an output is now, as a caller that changes some of it starts from.
DesiredOutput gnomeBackendDesiredFrom(const SnapshotOutput& output) {
    DesiredOutput desired;
    desired.display = output.display;
    desired.enabled = output.enabled;
    // An output that is off has no current mode, so the mode stays unset here; turning such an
    // output on then leaves the choice to the plan, which takes the preferred mode.
    if (output.currentMode) desired.mode = output.modes[*output.currentMode];
    desired.x = output.x;
    desired.y = output.y;
    desired.scale = output.scale;
    desired.transform = output.transform;
    // The primary flag is copied as well. A caller that names the old main display unchanged and
    // makes another one main therefore sends two primaries, and the plan has to settle which of
    // them is the change.
    desired.primary = output.primary;
    return desired;
}

// Returns a reference into the snapshot, so the snapshot must outlive it. An unknown connector
// throws, which googletest reports as a failure of the running test.
const SnapshotOutput& gnomeBackendOutput(const DisplayConfigurationSnapshot& snapshot, const std::string& connector) {
    for (const auto& output : snapshot.outputs)
        if (output.connector == connector) return output;
    throw std::runtime_error("no output " + connector);
}

// Where no EDID names a monitor (GNOME's headless virtual monitors have none), it takes GNOME's
// display-name rather than its connector's ("Meta-0"); monitors that share a display-name are told
// apart by their serials. A monitor whose EDID names it, and a built-in panel, keep the names every
// desktop gives them.
TEST(GnomeDisplayBackendTest, MonitorsWithoutAnEdidNameTakeGnomesName) {
    // An expected value of nullopt means that GNOME's name is not used and the display keeps the
    // name it would have had otherwise.
    struct NameCase {
        const char* what;
        std::vector<MutterMonitor> monitors;
        std::vector<std::uint8_t> edid;
        std::optional<std::string> expected;
    };
    const auto monitor = [](std::string connector, std::string serial, std::string displayName, bool builtin) {
        MutterMonitor made;
        made.spec = {std::move(connector), "MetaVendor", "MetaVirtualMonitor", std::move(serial)};
        made.displayName = std::move(displayName);
        made.isBuiltin = builtin;
        return made;
    };
    ulvo::platform::test::EdidBuilder named;
    named.name = "Studio";
    // Left without a name, so its bytes are a real EDID that still cannot name the monitor. That
    // differs from the cases with no EDID bytes at all.
    ulvo::platform::test::EdidBuilder unnamed;
    // Two monitors that share a display name are told apart by their serials. Without serials the
    // shared name would stand for both, so nothing is returned. The built-in panel gets nothing
    // although GNOME does offer a name for it.
    const NameCase cases[] = {
        {"one headless monitor", {monitor("Meta-0", "0x000001", "MetaVendor", false)}, {}, "MetaVendor"},
        {"two that share a name",
         {monitor("Meta-0", "0x000001", "MetaVendor", false), monitor("Meta-1", "0x000002", "MetaVendor", false)},
         {},
         "MetaVendor 0x000001"},
        {"two that share a name and have no serial",
         {monitor("Meta-0", "", "MetaVendor", false), monitor("Meta-1", "", "MetaVendor", false)},
         {},
         std::nullopt},
        {"an EDID without a name", {monitor("DP-1", "7", "Dell 27\"", false)}, unnamed.bytes(), "Dell 27\""},
        {"an EDID that names it", {monitor("DP-1", "7", "Dell 27\"", false)}, named.bytes(), std::nullopt},
        {"a built-in panel", {monitor("eDP-1", "", "Built-in display", true)}, {}, std::nullopt},
        {"no name from GNOME", {monitor("Meta-0", "0x000001", "", false)}, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        MutterDisplayState state;
        state.monitors = c.monitors;
        // The question is asked for the first monitor alone. The second one in a case is there
        // just to share its name.
        EXPECT_EQ(gnomeMonitorName(state, state.monitors.front(), c.edid), c.expected) << c.what;
    }
}

// Follows one state through the conversion: identities and names, modes and their numbers, places
// and rotation, a display that is off, and the effect of a scale in both of GNOME's layout modes.
TEST(GnomeDisplayBackendTest, GnomesStateBecomesASnapshotWithTheKernelsEdid) {
    ulvo::platform::test::SysfsTree sys;
    ulvo::platform::test::EdidBuilder panelEdid;
    panelEdid.manufacturer = "BOE";
    panelEdid.name = "Panel";
    // The kernel calls the connector HDMI-A-1 where GNOME says HDMI-1, so the EDID arrives only if
    // the two spellings are matched. No DP-1 is put in the tree, which leaves the Dell without an
    // EDID.
    sys.connector("card0-HDMI-A-1", true, panelEdid.bytes(), 4);
    const auto snapshot = gnomeSnapshotFromState(gnomeBackendState(), readDrmConnectors(sys / "class/drm"), true);

    ASSERT_EQ(snapshot.outputs.size(), 3u);
    EXPECT_EQ(snapshot.readOnlyReason, std::nullopt);
    EXPECT_FALSE(snapshot.layoutIsGlobal);
    ASSERT_TRUE(snapshot.generation.has_value());
    // Shifting away the lower 32 bits must leave the state's serial, 5. The lower half is not
    // compared here, as it stands for the rest of the configuration.
    EXPECT_EQ(*snapshot.generation >> 32, 5u) << "GNOME's serial in the upper half";

    const auto& dell = snapshot.outputs[0];
    EXPECT_EQ(dell.connector, "DP-1");
    EXPECT_EQ(dell.display, connectorDisplayID("DP-1"));
    EXPECT_EQ(dell.identity.vendor, "DEL");
    EXPECT_EQ(dell.identity.product, "DELL U2720Q");
    EXPECT_EQ(dell.identity.serial, "7XK2M83");
    EXPECT_TRUE(dell.identity.edid.empty()) << "GNOME's DP-1 is no connector of this machine";
    EXPECT_EQ(dell.name, std::optional<std::string>("Dell 27\"")) << "GNOME's name where no EDID names it";
    EXPECT_FALSE(dell.builtin);
    EXPECT_TRUE(dell.enabled);
    EXPECT_TRUE(dell.primary);
    ASSERT_EQ(dell.modes.size(), 3u);
    EXPECT_EQ(dell.currentMode, std::optional<std::size_t>(0));
    const auto expectedMode = [](const char* id, std::int64_t width, std::int64_t height, double rate, bool preferred,
                                 std::vector<double> scales) {
        SnapshotMode mode;
        // The number is worked out from GNOME's mode id, so the expected value comes from the same
        // function and the test does not depend on any particular number.
        mode.number = gnomeModeNumber(id);
        mode.pixelWidth = width;
        mode.pixelHeight = height;
        mode.refreshRate = rate;
        mode.preferred = preferred;
        mode.supportedScales = std::move(scales);
        return mode;
    };
    EXPECT_EQ(dell.modes[0], expectedMode("2560x1440@59.951", 2560, 1440, 59.951, true, {1.0, 1.25, 2.0}));
    EXPECT_EQ(dell.modes[2], expectedMode("1280x720@60.000", 1280, 720, 60.0, false, {1.0}));
    EXPECT_EQ(dell.x, 0);
    EXPECT_EQ(dell.scale, 1.0);

    const auto& panel = snapshot.outputs[1];
    EXPECT_EQ(panel.connector, "HDMI-1");
    EXPECT_EQ(panel.identity.edid, panelEdid.bytes()) << "from the kernel's HDMI-A-1";
    EXPECT_TRUE(panel.builtin);
    EXPECT_TRUE(panel.enabled);
    EXPECT_FALSE(panel.primary);
    EXPECT_EQ(panel.x, 2560);
    EXPECT_EQ(panel.y, 0);
    EXPECT_EQ(panel.transform, 1);

    const auto& off = snapshot.outputs[2];
    EXPECT_FALSE(off.enabled);
    EXPECT_FALSE(off.primary);
    // Both modes are still listed although none is current, so the display can be offered for
    // turning on.
    EXPECT_EQ(off.currentMode, std::nullopt);
    EXPECT_EQ(off.modes.size(), 2u);

    // Numbers tell modes apart, and read again they are the same.
    EXPECT_NE(dell.modes[0].number, dell.modes[1].number);
    // Same size, different refresh rate: a number made from the size alone would confuse these two
    // modes.
    EXPECT_NE(gnomeModeNumber("1920x1080@60.000"), gnomeModeNumber("1920x1080@59.940"));
    // The second conversion gets no kernel connectors, which shows that mode numbers do not depend
    // on whether an EDID was found.
    EXPECT_EQ(gnomeSnapshotFromState(gnomeBackendState(), {}, true).outputs[0].modes, dell.modes);

    // Scaled twice, a monitor shows half its pixels in points, as GNOME draws everything on it twice
    // as large, whichever way GNOME lays it out; laid out in pixels (GNOME without framebuffer
    // scaling) it still takes the room of its pixels, laid out logically the room of its points.
    struct ScaledCase {
        const char* name;
        MutterLayoutMode layout;
        SnapshotSize room;
    };
    // With scale 2 the 2560x1440 mode is 1280x720 in points in both rows. Only the room in the
    // layout differs: 2560x1440 when laid out in pixels, 1280x720 when laid out logically.
    for (const auto& c : {ScaledCase{"laid out in pixels", MutterLayoutMode::physical, {2560, 1440}},
                          ScaledCase{"laid out logically", MutterLayoutMode::logical, {1280, 720}}}) {
        SCOPED_TRACE(c.name);
        auto scaled = gnomeBackendState();
        scaled.layoutMode = c.layout;
        scaled.logicalMonitors[0].scale = 2.0;
        const auto read = gnomeSnapshotFromState(scaled, {}, true);
        const auto& output = gnomeBackendOutput(read, "DP-1");
        ASSERT_TRUE(output.currentMode.has_value());
        const auto& shown = output.modes[*output.currentMode];
        const auto mode = snapshotDisplayMode(output, shown);
        EXPECT_EQ(std::pair(mode.width, mode.height), std::pair(std::int64_t{1280}, std::int64_t{720}));
        EXPECT_EQ(std::pair(mode.pixelWidth, mode.pixelHeight), std::pair(std::int64_t{2560}, std::int64_t{1440}));
        EXPECT_EQ(snapshotLayoutSize(output, shown), c.room);
        const auto bounds = snapshotGlobalBounds(read, output.display);
        // The bounds are doubles while the expected room is held in integers, hence the casts.
        EXPECT_EQ(std::pair(bounds.width, bounds.height),
                  std::pair(static_cast<double>(c.room.width), static_cast<double>(c.room.height)));
    }
    auto physical = gnomeBackendState();
    physical.layoutMode = MutterLayoutMode::physical;
    // The last argument says whether GNOME accepts changes. When it is false, the snapshot is
    // still made and carries the reason as text.
    EXPECT_EQ(gnomeSnapshotFromState(physical, {}, false).readOnlyReason,
              std::optional<std::string>("GNOME does not let other programs change the displays in this session, so "
                                         "nothing was changed; use GNOME's own display settings"));
}

// The generation is what a later change is checked against, so it has to move whenever the layout
// does, even if GNOME keeps its serial. It also must not move for a different listing order or for
// a property that plays no part in the layout, or valid changes would be refused as out of date.
TEST(GnomeDisplayBackendTest, TheGenerationMovesWithEveryChangeOfConfigurationNotOnlyWithTheSerial) {
    const auto state = gnomeBackendState();
    const auto generation = gnomeConfigurationGeneration(state);
    struct GenerationCase {
        const char* name;
        std::function<void(MutterDisplayState&)> change;
        bool changes;
    };
    const std::vector<GenerationCase> cases{
        {"the same, listed in another order",
         [](MutterDisplayState& s) { std::swap(s.logicalMonitors[0], s.logicalMonitors[1]); }, false},
        {"only properties Ulvo does not lay out", [](MutterDisplayState& s) { s.globalScaleRequired = true; }, false},
        {"the primary moved, the serial kept",
         [](MutterDisplayState& s) {
             // Both flags are changed, because the primary is to move and not to be doubled or
             // lost. The serial stays 5, so the difference has to come from the layout itself.
             s.logicalMonitors[0].primary = false;
             s.logicalMonitors[1].primary = true;
         },
         true},
        {"a place", [](MutterDisplayState& s) { s.logicalMonitors[1].y = 10; }, true},
        {"a scale", [](MutterDisplayState& s) { s.logicalMonitors[0].scale = 1.25; }, true},
        {"a rotation", [](MutterDisplayState& s) { s.logicalMonitors[1].transform = MutterTransform::normal; }, true},
        {"a mode",
         [](MutterDisplayState& s) {
             // The current mode is marked on the monitor, not in the logical monitor, so the
             // generation has to take in both lists.
             s.monitors[0].modes[0].isCurrent = false;
             s.monitors[0].modes[1].isCurrent = true;
         },
         true},
        {"the layout mode", [](MutterDisplayState& s) { s.layoutMode = MutterLayoutMode::physical; }, true},
        {"the serial", [](MutterDisplayState& s) { s.serial = 6; }, true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto changed = state;
        testCase.change(changed);
        // Each change is made to a fresh copy of the state, so the cases do not build on one
        // another.
        EXPECT_EQ(gnomeConfigurationGeneration(changed) != generation, testCase.changes);
    }
}

TEST(GnomeDisplayBackendTest, TheGenerationOfAConfigurationIsTheSameInASessionWithADecimalComma) {
    // The command line and the interface (which runs with the session's numeric locale) tell
    // the same configuration by the same number, a scale between whole numbers included.
    auto state = gnomeBackendState();
    // A scale with a fraction is needed here: formatted with the session's locale it would read
    // 1,75 and not 1.75, and give another number. A whole scale such as 1.0 might hide the
    // difference.
    state.logicalMonitors[0].scale = 1.75;
    // Must be worked out before the comma locale below comes into force, as it is the value to
    // compare with.
    const auto inTheCLocale = gnomeConfigurationGeneration(state);
    ulvo::test::CommaDecimalLocale comma;
    // Not every machine has a locale with a decimal comma, so the test is skipped with the reason
    // instead of passing without having shown anything.
    if (!comma.isActive()) GTEST_SKIP() << comma.whyNot();
    EXPECT_EQ(gnomeConfigurationGeneration(state), inTheCLocale);
}

// GNOME is sent a complete configuration, while the caller names just the outputs it wants
// changed. The plan fills in the others from the state, moves the layout so that it starts at 0,
// 0, and sees to it that one display is main.
TEST(GnomeDisplayBackendTest, ADesiredConfigurationBecomesGnomesWholeConfiguration) {
    const auto state = gnomeBackendState();
    const auto snapshot = gnomeSnapshotFromState(state, {}, true);
    const auto& dell = gnomeBackendOutput(snapshot, "DP-1");
    const auto& panel = gnomeBackendOutput(snapshot, "HDMI-1");
    const auto& off = gnomeBackendOutput(snapshot, "eDP-1");
    const MutterMonitorAssignment dellNow{"DP-1", "2560x1440@59.951"};
    const MutterMonitorAssignment panelNow{"HDMI-1", "1920x1080@60.000"};
    using T = MutterTransform;
    struct PlanCase {
        const char* name;
        std::vector<DesiredOutput> outputs;
        std::vector<MutterLogicalMonitorConfig> expected;
    };
    // Takes the output by value, so the change is made to a copy and the current values stay
    // usable for the next case.
    const auto with = [](DesiredOutput output, const std::function<void(DesiredOutput&)>& change) {
        change(output);
        return output;
    };
    // For the panel moved to -1080, the leftmost edge is -1080, so 1080 is added to both places:
    // the panel lands at 0 and the Dell at 1080. Their distance from each other stays as it was
    // asked for.
    const std::vector<PlanCase> cases{
        {"nothing named: as GNOME shows it",
         {},
         {{0, 0, 1.0, T::normal, true, {dellNow}}, {2560, 0, 1.0, T::rotate90, false, {panelNow}}}},
        {"the panel moved to the left: the layout starts at 0, 0 again, the Dell untouched",
         {with(gnomeBackendDesiredFrom(panel), [](DesiredOutput& o) { o.x = -1080; })},
         {{1080, 0, 1.0, T::normal, true, {dellNow}}, {0, 0, 1.0, T::rotate90, false, {panelNow}}}},
        {"the panel made main: the Dell is main no more",
         {with(gnomeBackendDesiredFrom(panel), [](DesiredOutput& o) { o.primary = true; })},
         {{0, 0, 1.0, T::normal, false, {dellNow}}, {2560, 0, 1.0, T::rotate90, true, {panelNow}}}},
        {"the panel made main while the Dell is named as it was, main: the change wins",
         {gnomeBackendDesiredFrom(dell),
          with(gnomeBackendDesiredFrom(panel), [](DesiredOutput& o) { o.primary = true; })},
         {{0, 0, 1.0, T::normal, false, {dellNow}}, {2560, 0, 1.0, T::rotate90, true, {panelNow}}}},
        {"the Dell in another mode at scale 2, upright panel beside it",
         {with(gnomeBackendDesiredFrom(dell),
               [&](DesiredOutput& o) {
                   // This is the 1920x1080 mode. At scale 2 it takes 960 across in the logical
                   // layout, so the panel is put at 960 to touch it.
                   o.mode = dell.modes[1];
                   o.scale = 2.0;
               }),
          with(gnomeBackendDesiredFrom(panel),
               [](DesiredOutput& o) {
                   o.x = 960;
                   o.transform = 0;
               })},
         {{0, 0, 2.0, T::normal, true, {{"DP-1", "1920x1080@60.000"}}}, {960, 0, 1.0, T::normal, false, {panelNow}}}},
        {"the main display turned off: the one left is main",
         {with(gnomeBackendDesiredFrom(dell), [](DesiredOutput& o) { o.enabled = false; })},
         {{0, 0, 1.0, T::rotate90, true, {panelNow}}}},
        {"the display that was off turned on without a mode: its preferred one",
         {with(gnomeBackendDesiredFrom(off),
               [](DesiredOutput& o) {
                   // 3640 is the panel's place plus its width when turned: 2560 + 1080. No mode is
                   // set, so the plan has to choose the preferred 2560x1440, the second in the
                   // list.
                   o.enabled = true;
                   o.x = 3640;
               })},
         {{0, 0, 1.0, T::normal, true, {dellNow}},
          {2560, 0, 1.0, T::rotate90, false, {panelNow}},
          {3640, 0, 1.0, T::normal, false, {{"eDP-1", "2560x1440@60.000"}}}}},
        {"the panel in the Dell's place, upright: they mirror in one logical monitor",
         {with(gnomeBackendDesiredFrom(panel),
               [](DesiredOutput& o) {
                   // Displays at the same place become one logical monitor with two monitors in
                   // it. A logical monitor has a single rotation, so the panel must also be turned
                   // upright to join the Dell.
                   o.x = 0;
                   o.transform = 0;
               })},
         {{0, 0, 1.0, T::normal, true, {dellNow, panelNow}}}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        DesiredDisplayConfiguration desired;
        desired.outputs = testCase.outputs;
        const auto plan = gnomeConfigurationPlan(desired, state);
        ASSERT_TRUE(plan.config.has_value()) << plan.problem;
        EXPECT_EQ(plan.error, DisplayErrorCode::success);
        // The serial is passed on from the state the plan was made from, so that GNOME can tell
        // whether the state has changed since.
        EXPECT_EQ(plan.config->serial, 5u);
        EXPECT_EQ(plan.config->layoutMode, std::nullopt) << "GNOME keeps its layout mode";
        EXPECT_EQ(plan.config->logicalMonitors, testCase.expected);
    }
}

// These mistakes can be seen from the state alone, so the plan refuses them itself and returns a
// sentence for the user with no configuration to send.
TEST(GnomeDisplayBackendTest, AConfigurationGnomeCannotTakeIsRefusedBeforeAskingIt) {
    const auto state = gnomeBackendState();
    const auto snapshot = gnomeSnapshotFromState(state, {}, true);
    const auto dell = gnomeBackendDesiredFrom(gnomeBackendOutput(snapshot, "DP-1"));
    const auto panel = gnomeBackendDesiredFrom(gnomeBackendOutput(snapshot, "HDMI-1"));
    struct RefusedPlanCase {
        const char* name;
        std::vector<DesiredOutput> outputs;
        const char* words;
    };
    auto otherMode = dell;
    // Size and number are both changed, so the mode cannot be found by either one. The message
    // names the size asked for, 3000x1440.
    otherMode.mode->pixelWidth = 3000;
    otherMode.mode->number = 7;
    auto gone = dell;
    gone.display = connectorDisplayID("DP-9");
    auto dellOff = dell;
    // Together with panelOff this leaves nothing on, as eDP-1 is off already in the starting
    // state.
    dellOff.enabled = false;
    auto panelOff = panel;
    panelOff.enabled = false;
    auto oddScale = dell;
    // The Dell's current mode takes 1.0, 1.25 and 2.0, so 1.5 lies within the range but is not
    // offered. The plan must refuse it and not round it to a neighbour.
    oddScale.scale = 1.5;
    auto oddTurn = panel;
    // Rotations are numbered from 0 to 7, so 9 names none of them.
    oddTurn.transform = 9;
    const std::vector<RefusedPlanCase> cases{
        {"a mode the display does not offer",
         {otherMode},
         "the display at DP-1 does not offer the mode 3000x1440, so nothing was changed; choose one of the modes it "
         "lists"},
        {"a display no longer connected", {gone}, "is no longer connected, so nothing was changed"},
        {"every display off",
         {dellOff, panelOff},
         "turns every display off, so nothing was changed; keep at least one"},
        {"a scale the mode does not offer",
         {oddScale},
         "the display at DP-1 does not offer the scale 1.5 in the mode 2560x1440@59.951"},
        {"a rotation that is none", {oddTurn}, "choose 0, 90, 180 or 270 degrees"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        DesiredDisplayConfiguration desired;
        desired.outputs = testCase.outputs;
        const auto plan = gnomeConfigurationPlan(desired, state);
        EXPECT_FALSE(plan.config.has_value());
        EXPECT_EQ(plan.error, DisplayErrorCode::illegalArgument);
        // The expected words are a part of the message, so they are searched for and the full text
        // is shown on failure.
        EXPECT_NE(plan.problem.find(testCase.words), std::string::npos) << plan.problem;
    }
}

// A session that says it is GNOME's is asked GNOME's service first, and the compositor only where
// that does not answer; any other session asks the compositor first.
TEST(GnomeDisplayBackendTest, GnomeIsChosenOnWaylandWhereItsServiceRunsAndNoWlrootsOutputManagerIsOffered) {
    struct GnomeChoiceCase {
        const char* name;
        std::optional<std::string> requested;
        bool gnomeService;
        bool wlrootsOutputs;
        bool waylandSession;
        std::optional<PlatformBackend> backend;
        // The desktop the session names ("" none).
        std::string_view sessionDesktop = "";
        // Whether the compositor's globals are asked for.
        bool asksCompositor = false;
    };
    const std::vector<GnomeChoiceCase> cases{
        {"unset, GNOME on Wayland", std::nullopt, true, false, true, PlatformBackend::gnome, "", true},
        {"unset, GNOME on X11 keeps RandR and its colour tables", std::nullopt, true, false, false,
         PlatformBackend::linuxDesktop},
        {"empty, GNOME's service", "", true, false, true, PlatformBackend::gnome, "", true},
        {"unset, a wlroots compositor beside GNOME's service", std::nullopt, true, true, true, PlatformBackend::wayland,
         "", true},
        {"unset, no GNOME", std::nullopt, false, false, true, PlatformBackend::wayland, "", true},
        {"unset, the session says GNOME", std::nullopt, true, false, true, PlatformBackend::gnome, "GNOME", false},
        {"unset, the session says GNOME beside a wlroots compositor", std::nullopt, true, true, true,
         PlatformBackend::gnome, "GNOME", false},
        {"unset, the session says GNOME but its service does not answer", std::nullopt, false, true, true,
         PlatformBackend::wayland, "GNOME", true},
        {"unset, the session says GNOME on X11", std::nullopt, true, false, false, PlatformBackend::linuxDesktop,
         "GNOME", false},
        {"unset, the session says sway beside GNOME's service", std::nullopt, true, true, true,
         PlatformBackend::wayland, "sway", true},
        {"forced", "gnome", true, true, true, PlatformBackend::gnome},
        {"forced without GNOME's service", "gnome", false, false, true, std::nullopt},
        {"another backend forced beside GNOME", "wayland", true, false, true, PlatformBackend::wayland},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Asking the compositor means connecting to it, so the test also counts that this happens
        // at most once, and not at all where the answer is already settled by a forced backend, by
        // X11 or by a GNOME session whose service answers.
        int compositorAsked = 0;
        PlatformBackendProbes probes;
        probes.waylandSession = [&] { return testCase.waylandSession; };
        probes.linuxAvailable = [] { return true; };
        probes.gnomeDisplayService = [&] { return testCase.gnomeService; };
        probes.wlrootsOutputManagement = [&] {
            ++compositorAsked;
            return testCase.wlrootsOutputs;
        };
        probes.sessionDesktop = [&] { return testCase.sessionDesktop; };
        const auto choice = choosePlatformBackend(testCase.requested, probes);
        EXPECT_EQ(choice.backend, testCase.backend);
        // A choice carries a backend or an error: the error must be there exactly when no backend
        // was chosen, as with "gnome" forced while its service is absent.
        EXPECT_EQ(choice.error.has_value(), !testCase.backend.has_value());
        EXPECT_EQ(compositorAsked, testCase.asksCompositor ? 1 : 0);
    }
    // Only the third probe, the one for GNOME's service, is given. The refusal of a forced "gnome"
    // must therefore come from that probe, and its text has to name the service and the variable
    // that leads to the bus.
    const auto refused = choosePlatformBackend("gnome", PlatformBackendProbes{nullptr, nullptr, [] { return false; }});
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_NE(refused.error->find("org.gnome.Mutter.DisplayConfig"), std::string::npos) << *refused.error;
    EXPECT_NE(refused.error->find("DBUS_SESSION_BUS_ADDRESS"), std::string::npos) << *refused.error;
    // "mutter" is not a backend's name. The error should help by listing the accepted ones, of
    // which "gnome" is looked for here.
    const auto unknown = choosePlatformBackend("mutter", PlatformBackendProbes{});
    ASSERT_TRUE(unknown.error.has_value());
    EXPECT_NE(unknown.error->find("\"gnome\""), std::string::npos) << *unknown.error;
    EXPECT_STREQ(platformBackendName(PlatformBackend::gnome), "gnome");
}

// GNOME's service is on the session bus: a session that names another desktop is never asked it,
// so that its commands connect to the compositor alone; one that names GNOME, or none, still is.
TEST(GnomeDisplayBackendTest, ASessionThatNamesAnotherDesktopIsNeverAskedGnomesService) {
    // The last number is how often GNOME's service is asked. A session named KDE whose compositor
    // lacks KDE's output management goes on to the plain Wayland backend, and does not fall back
    // to GNOME although that service would answer.
    const struct {
        const char* name;
        std::string_view sessionDesktop;
        bool kdeOutputs;
        bool wlrootsOutputs;
        PlatformBackend backend;
        int gnomeServiceAsked;
    } cases[] = {
        {"KDE", "KDE Plasma", true, false, PlatformBackend::kde, 0},
        {"KDE whose compositor offers no KDE output management", "KDE Plasma", false, false,
         PlatformBackend::wayland, 0},
        {"sway", "sway", false, true, PlatformBackend::wayland, 0},
        {"Xfce on Wayland without the wlroots output management", "Xfce", false, false, PlatformBackend::wayland, 0},
        {"GNOME", "GNOME", true, true, PlatformBackend::gnome, 1},
        {"no desktop named", "", true, false, PlatformBackend::gnome, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int gnomeServiceAsked = 0;
        PlatformBackendProbes probes;
        probes.waylandSession = [] { return true; };
        probes.linuxAvailable = [] { return false; };
        // GNOME's service answers in every case, as it would where a GNOME session's bus is left
        // behind: only the session's word keeps it from being asked.
        probes.gnomeDisplayService = [&] {
            ++gnomeServiceAsked;
            return true;
        };
        probes.wlrootsOutputManagement = [&] { return c.wlrootsOutputs; };
        probes.kdeOutputManagement = [&] { return c.kdeOutputs; };
        probes.sessionDesktop = [&] { return c.sessionDesktop; };
        const auto choice = choosePlatformBackend(std::nullopt, probes);
        EXPECT_EQ(choice.backend, c.backend);
        // Checked apart from the backend, since the right backend could also be reached after a
        // needless question to the service.
        EXPECT_EQ(gnomeServiceAsked, c.gnomeServiceAsked);
    }
}

TEST(GnomeDisplayBackendTest, GnomeOffersNoColourTablesAndSaysSo) {
    const auto& gnome = desktopOf(PlatformBackend::gnome);
    ASSERT_EQ(gnome.colorTables, DesktopColorTables::withheld);
    // The reason is taken from the table of desktops, so the words checked below are the ones
    // given for the real GNOME backend.
    WithheldColorTablesGammaPlatform gamma{std::string(gnome.colorTablesWithheldBecause)};
    const DisplayID display = connectorDisplayID("DP-1");
    // A capacity of 0 tells callers that there is no table to fill. Reading and writing then
    // answer notImplemented, so a caller that skips the check still gets a clear refusal.
    EXPECT_EQ(gamma.gammaTableCapacity(display), 0u);
    const std::vector<float> ramp{0.0f, 0.5f, 1.0f};
    EXPECT_EQ(gamma.setTransferTables(display, ramp, ramp, ramp), DisplayErrorCode::notImplemented);
    EXPECT_EQ(gamma.getTransferTables(display, 256).error, DisplayErrorCode::notImplemented);
    EXPECT_NE(gamma.unavailableReason(display).find("GNOME gives other programs no colour tables"), std::string::npos)
        << gamma.unavailableReason(display);
}

// Waits, bounded, for calls of a watch's callback.
class GnomeBackendChangeCounter {
public:
    // Called from the watch's callback, which may run on another thread than the test, so the
    // count changes under the lock and the waiting test is woken.
    void count() {
        std::lock_guard lock(mutex_);
        ++count_;
        changed_.notify_all();
    }
    // Take this value before causing a change and pass it to waitForMoreThan; a notice that comes
    // between the two calls is then still counted as new.
    int seen() {
        std::lock_guard lock(mutex_);
        return count_;
    }
    // Returns false when 20 seconds pass without a new call, so a lost notice fails the test
    // instead of blocking it. If the count is already higher, it returns at once.
    bool waitForMoreThan(int seen) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return count_ > seen; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

// Each test gets its own folder and its own session bus, so neither the tester's desktop nor
// another test can be reached by accident. The service is not started here: tests call
// startService when they want it, and one of them checks what happens without it.
class GnomeDisplayBackendStandInTest : public ::testing::Test {
protected:
    ulvo::test::TempDir folder;
    // Built from folder, so it must be declared after it. The service is declared after the bus in
    // turn, and is therefore destroyed before the bus it is connected to.
    ulvo::test::PrivateSessionBus bus{folder.path()};
    std::unique_ptr<ulvo::test::StandInDisplayConfig> service;
    int services = 0;

    // A bus that did not start would make the later checks fail in confusing ways, so the test
    // ends here with the reason.
    void SetUp() override { ASSERT_FALSE(bus.failure()) << *bus.failure(); }

    void startService(ulvo::test::StandInDisplayConfig::Options options = {}) {
        // The old service must be gone before the new one starts, as both would offer the same
        // service on the same bus.
        service.reset();
        service = std::make_unique<ulvo::test::StandInDisplayConfig>(
            bus, folder / ("service-" + std::to_string(++services)), options);
        ASSERT_FALSE(service->failure()) << *service->failure();
    }

    // The timeout is in microseconds. A test that provokes a missing answer passes a short one, so
    // as not to wait for the normal deadline.
    GnomeDisplayBackend::Options options(
        std::uint64_t timeout = MutterDisplayConfigClient::defaultCallTimeoutMicroseconds) {
        // No DRM connectors: the stand-in's monitors are no connectors of this machine.
        return {bus.address(), folder / "no-drm", timeout};
    }

    // Reads through a client of its own, so the state is checked independently of the backend
    // being tested.
    MutterDisplayState stateNow() {
        return MutterDisplayConfigClient(bus.address()).readState().state.value_or(MutterDisplayState{});
    }

    // The Dell at scale 2 in its 2560x1440, the panel to its right.
    void putTheDellAtScaleTwo() {
        GnomeDisplayBackend backend(options());
        const auto reading = backend.readSnapshot();
        ASSERT_EQ(reading.error, DisplayErrorCode::success) << reading.problem;
        DesiredDisplayConfiguration desired;
        // States which reading the change was made from; apply refuses it if the displays have
        // changed since.
        desired.basedOnGeneration = reading.snapshot.generation;
        auto scaled = gnomeBackendDesiredFrom(gnomeBackendOutput(reading.snapshot, "DP-1"));
        scaled.scale = 2.0;
        auto panel = gnomeBackendDesiredFrom(gnomeBackendOutput(reading.snapshot, "HDMI-1"));
        // At scale 2 the Dell is 2560 / 2 = 1280 wide, so the panel moves from 2560 to 1280 to
        // stay against its edge.
        panel.x = 1280;
        desired.outputs = {scaled, panel};
        const auto result = backend.apply(desired);
        ASSERT_TRUE(result.applied()) << result.problem;
    }

    // The panel made main and moved to the Dell's left, the Dell in another mode.
    static DesiredDisplayConfiguration swapped(const DisplaySnapshotReading& reading) {
        DesiredDisplayConfiguration desired;
        desired.basedOnGeneration = reading.snapshot.generation;
        const auto& dellOutput = gnomeBackendOutput(reading.snapshot, "DP-1");
        auto dell = gnomeBackendDesiredFrom(dellOutput);
        auto panel = gnomeBackendDesiredFrom(gnomeBackendOutput(reading.snapshot, "HDMI-1"));
        // The second mode is 1920x1080, so the change covers a mode, a place and the main display
        // in one go.
        dell.mode = dellOutput.modes[1];
        // The turned panel is 1080 wide, so -1080 puts its right edge on the Dell's left edge at
        // 0. The configuration that is sent starts at 0, 0 again, with the panel at 0 and the Dell
        // at 1080.
        panel.x = -1080;
        // The Dell still says primary as well, since it was copied from the reading. The plan has
        // to see that the panel is the one that changed.
        panel.primary = true;
        desired.outputs = {dell, panel};
        return desired;
    }
};

TEST_F(GnomeDisplayBackendStandInTest, TheSnapshotIsWhatTheServiceSays) {
    startService();
    GnomeDisplayBackend backend(options());
    const auto reading = backend.readSnapshot();
    ASSERT_EQ(reading.error, DisplayErrorCode::success) << reading.problem;
    // Compares the snapshot as a whole, generation included, with one made directly from the same
    // state. Whatever is lost or altered on the way over the bus shows up here.
    EXPECT_EQ(reading.snapshot, gnomeSnapshotFromState(gnomeBackendStandInState(), {}, true));
    EXPECT_EQ(backend.cursorLocation(), std::nullopt) << "Wayland keeps the pointer to the compositor";
}

// Goes through the production setup and not through the backend's constructor, so it covers the
// choice of the backend and the way the display, gamma and cursor services are connected to it.
TEST_F(GnomeDisplayBackendStandInTest, ThePlatformChosenForGnomeAnswersFromItsService) {
    startService();
    const std::map<std::string, std::string> variables{
        {"ULVO_PLATFORM", ""},
        // GNOME's service is chosen by itself in a Wayland session, as GNOME's session says it is.
        {"XDG_SESSION_TYPE", "wayland"},
        {"DBUS_SESSION_BUS_ADDRESS", bus.address()},
        {"ULVO_DEFAULTS_DIR", (folder / "defaults").string()},
        {"XDG_DATA_HOME", (folder / "data").string()},
        {"HOME", folder.path().string()},
        {"ULVO_SYSFS_ROOT", (folder / "no-sysfs").string()},
    };
    // Answers from the map alone and treats an empty value as unset. The empty ULVO_PLATFORM
    // therefore leaves the choice open, and variables of the machine running the test do not get
    // in through this function.
    const auto environment = [&](const char* name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        if (found == variables.end() || found->second.empty()) return std::nullopt;
        return found->second;
    };
    const auto result = PlatformServices::production(environment);
    ASSERT_TRUE(result.services.has_value()) << result.error.value_or("");
    EXPECT_EQ(result.services->backend, PlatformBackend::gnome) << "chosen by GNOME's service on the bus";
    // A notice here would mean that another backend had stepped in for the one wanted.
    EXPECT_EQ(result.fallbackNotice, std::nullopt);
    auto& displays = *result.services->displays;
    const auto dell = connectorDisplayID("DP-1");
    const auto panel = connectorDisplayID("HDMI-1");
    EXPECT_EQ(displays.activeDisplayList().displays, (std::vector<DisplayID>{dell, panel})) << "main first";
    EXPECT_TRUE(displays.isMain(dell)) << "GNOME's primary";
    EXPECT_FALSE(displays.isMain(panel));
    EXPECT_EQ(displays.connectorName(panel), std::optional<std::string>("HDMI-1"));
    EXPECT_EQ(result.services->gamma->gammaTableCapacity(dell), 0u);
    EXPECT_NE(result.services->gamma->unavailableReason(dell).find("GNOME"), std::string::npos);
    EXPECT_EQ(result.services->cursor->cursorLocation(), std::nullopt);
    // Nothing was asked of GNOME's colour tables or configuration just by looking.
    EXPECT_TRUE(service->applyCalls().empty());
}

TEST_F(GnomeDisplayBackendStandInTest, AConfigurationIsVerifiedThenAppliedForTheSessionOrKept) {
    for (const auto lifetime : {DesiredConfigurationLifetime::session, DesiredConfigurationLifetime::permanent}) {
        const bool permanent = lifetime == DesiredConfigurationLifetime::permanent;
        SCOPED_TRACE(permanent ? "permanent" : "session");
        // Each lifetime gets a new service, so the serial is 5 and the list of calls is empty at
        // the start of both passes.
        startService();
        GnomeDisplayBackend backend(options());
        const auto before = backend.readSnapshot();
        ASSERT_EQ(before.error, DisplayErrorCode::success) << before.problem;
        auto desired = swapped(before);
        desired.lifetime = lifetime;
        const auto result = backend.apply(desired);
        ASSERT_TRUE(result.applied()) << result.problem;

        const auto calls = service->applyCalls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].at("method"), 0) << "verified first";
        // The method is the one difference between the lifetimes: 1 applies for the session and 2
        // applies and stores. In both passes a verification with method 0 goes first, so a
        // configuration GNOME rejects is found before anything is switched.
        EXPECT_EQ(calls[1].at("method"), permanent ? 2 : 1);
        EXPECT_EQ(calls[1].at("serial"), 5);
        // No layout mode is sent, which leaves GNOME's own setting as it is.
        EXPECT_EQ(calls[1].at("properties"), nlohmann::json::object());
        // The panel was asked for at -1080, so both places are moved by 1080, giving 0 for the
        // panel and 1080 for the Dell.
        EXPECT_EQ(calls[1].at("logicalMonitors"),
                  nlohmann::json::parse(R"([{"x":1080,"y":0,"scale":1.0,"transform":0,"primary":false,
                                               "monitors":[["DP-1","1920x1080@60.000"]]},
                                              {"x":0,"y":0,"scale":1.0,"transform":1,"primary":true,
                                               "monitors":[["HDMI-1","1920x1080@60.000"]]}])"));

        // Read back: what was asked for, main display included.
        const auto after = backend.readSnapshot();
        ASSERT_EQ(after.error, DisplayErrorCode::success);
        // The generation has to differ from the earlier one, or a change prepared before this
        // apply would still be accepted.
        EXPECT_NE(after.snapshot.generation, before.snapshot.generation);
        const auto& panel = gnomeBackendOutput(after.snapshot, "HDMI-1");
        const auto& dell = gnomeBackendOutput(after.snapshot, "DP-1");
        EXPECT_TRUE(panel.primary);
        EXPECT_FALSE(dell.primary);
        EXPECT_EQ(dell.x, 1080);
        EXPECT_EQ(dell.modes.at(dell.currentMode.value()).pixelWidth, 1920);

        // Asked again for what it shows now: nothing is sent.
        DesiredDisplayConfiguration same;
        same.basedOnGeneration = after.snapshot.generation;
        same.outputs = {gnomeBackendDesiredFrom(dell), gnomeBackendDesiredFrom(panel)};
        ASSERT_TRUE(backend.apply(same).applied());
        // Still the two calls from before: a configuration equal to what is shown counts as
        // applied without a switch, which would make the screens flicker for nothing.
        EXPECT_EQ(service->applyCalls().size(), 2u);
    }
}

// A mode switch through the display list is verified (0) and applied for the session (1); kept, it
// is applied as it shows persistently (2), once; a change from outside before the keep is not
// Ulvo's to store; going back to the earlier mode is verified and applied for the session again.
TEST_F(GnomeDisplayBackendStandInTest, AModeSwitchIsVerifiedTriedForTheSessionAndKeptPersistently) {
    // Reduces the recorded calls to their methods, so the whole course of the test can be read as
    // a list such as 0, 1, 2. The list grows over the test and is not reset between steps.
    const auto methods = [&] {
        std::vector<int> result;
        for (const auto& call : service->applyCalls()) result.push_back(call.at("method").get<int>());
        return result;
    };
    const auto dell = connectorDisplayID("DP-1");
    const auto modeOf = [&](SnapshotDisplayPlatform& displays, std::int64_t pixelWidth) {
        const auto modes = displays.allModes(dell, false).value_or(std::vector<DisplayMode>{});
        const auto found = std::find_if(modes.begin(), modes.end(),
                                        [&](const DisplayMode& mode) { return mode.pixelWidth == pixelWidth; });
        EXPECT_NE(found, modes.end()) << pixelWidth;
        // When no mode matches, the failure is already recorded above, and a default mode is
        // returned so that the end iterator is not read.
        return found == modes.end() ? DisplayMode{} : *found;
    };

    startService();
    SnapshotDisplayPlatform displays(std::make_shared<GnomeDisplayBackend>(options()));
    ASSERT_EQ(displays.setMode(dell, modeOf(displays, 1920)), 0) << displays.lastConfigurationProblem();
    EXPECT_EQ(methods(), (std::vector<int>{0, 1}));
    ASSERT_EQ(displays.keepAppliedConfiguration(), 0) << displays.lastConfigurationProblem();
    // Keeping adds a single call with method 2. There is no new verification, as this
    // configuration was verified for the switch and is already on the screens.
    EXPECT_EQ(methods(), (std::vector<int>{0, 1, 2}));
    auto calls = service->applyCalls();
    // The service started at serial 5 and the switch raised it to 6. The keep must use the newer
    // one, or it would be based on a state that no longer holds.
    EXPECT_EQ(calls[2].at("serial"), 6) << "based on what the switch left";
    EXPECT_EQ(calls[2].at("logicalMonitors"), calls[1].at("logicalMonitors")) << "as it shows";
    // With nothing left to keep, the call still reports success but sends nothing.
    EXPECT_EQ(displays.keepAppliedConfiguration(), 0);
    EXPECT_EQ(methods().size(), 3u) << "kept once";

    // Undone: the earlier mode, for the session.
    ASSERT_EQ(displays.setMode(dell, modeOf(displays, 2560)), 0) << displays.lastConfigurationProblem();
    EXPECT_EQ(methods(), (std::vector<int>{0, 1, 2, 0, 1}));
    calls = service->applyCalls();
    EXPECT_EQ(calls[4].at("logicalMonitors")[0].at("monitors"),
              nlohmann::json::parse(R"([["DP-1","2560x1440@59.951"]])"));

    // Changed from outside before the keep: GNOME's settings keep their own change.
    ASSERT_TRUE(service->changeFromOutside());
    EXPECT_EQ(displays.keepAppliedConfiguration(), 0);
    // The keep reports success, yet the number of calls stays at 5: what is shown now is someone
    // else's change and must not be stored in Ulvo's name.
    EXPECT_EQ(methods().size(), 5u);
}

// GNOME at scale 2: a mode GNOME takes only at scale 1 (DP-1's 1280x720) is offered at its real
// size and switched with scale 1, which GNOME accepts; modes that take scale 2 keep it. It had
// been offered at 640x360 and every choice refused with "does not offer the scale 2".
TEST_F(GnomeDisplayBackendStandInTest, AtScaleTwoEachModeIsOfferedAndSwitchedAtAScaleGnomeTakesForIt) {
    startService();
    const auto dell = connectorDisplayID("DP-1");
    // The helper's own ASSERTs end only the helper, so this wrapper is what stops the test if the
    // starting state could not be reached.
    ASSERT_NO_FATAL_FAILURE(putTheDellAtScaleTwo());
    SnapshotDisplayPlatform displays(std::make_shared<GnomeDisplayBackend>(options()));
    const auto modes = displays.allModes(dell, false).value_or(std::vector<DisplayMode>{});
    struct Offered {
        std::int64_t pixelWidth;
        std::int64_t width;
        std::int64_t height;
    };
    // The sizes in points follow from the scale used for the mode: 2560 / 2 = 1280 and 1920 / 2 =
    // 960, while the last mode takes no scale but 1 and keeps 1280x720. The first and last entries
    // therefore have the same size in points and differ in their pixels.
    const Offered offered[] = {{2560, 1280, 720}, {1920, 960, 540}, {1280, 1280, 720}};
    ASSERT_EQ(modes.size(), std::size(offered));
    for (std::size_t index = 0; index < modes.size(); ++index) {
        SCOPED_TRACE(modes[index].pixelWidth);
        EXPECT_EQ(modes[index].pixelWidth, offered[index].pixelWidth);
        EXPECT_EQ(modes[index].width, offered[index].width);
        EXPECT_EQ(modes[index].height, offered[index].height);
    }

    // Preparing the scale has already led to calls, so the switch is measured from here.
    const auto callsBefore = service->applyCalls().size();
    // The last mode is the 1280x720 one, which does not take the scale 2 in use; the switch has to
    // lower the scale along with the mode.
    ASSERT_EQ(displays.setMode(dell, modes.back()), 0) << displays.lastConfigurationProblem();
    const auto calls = service->applyCalls();
    ASSERT_GT(calls.size(), callsBefore);
    const auto& applied = calls.back().at("logicalMonitors");
    // In a recorded logical monitor, a monitor is a pair of connector and mode id, so the two
    // indexes pick the connector of the first one.
    const auto switched = std::find_if(applied.begin(), applied.end(), [](const nlohmann::json& logical) {
        return logical.at("monitors").at(0).at(0) == "DP-1";
    });
    ASSERT_NE(switched, applied.end()) << applied.dump();
    EXPECT_EQ(switched->at("monitors").at(0).at(1), "1280x720@60.000");
    EXPECT_EQ(switched->at("scale"), 1.0) << "the one scale GNOME takes for the mode";
}

// The switch to a mode GNOME takes only at scale 1 lasts while Ulvo runs: when it ends, the Dell
// shows its earlier mode at scale 2 again, not the earlier pixels at the scale 1 the switch left.
TEST_F(GnomeDisplayBackendStandInTest, AModeSwitchThatChangedTheScaleIsGivenBackAtTheScaleShownBefore) {
    startService();
    ASSERT_NO_FATAL_FAILURE(putTheDellAtScaleTwo());
    const auto dell = connectorDisplayID("DP-1");
    // Reads through a new backend, so the answer comes from the service and not from anything the
    // display list remembers. It returns the pixel width with the scale, because the scale is what
    // could be left wrong.
    const auto shown = [&] {
        const auto reading = GnomeDisplayBackend(options()).readSnapshot();
        EXPECT_EQ(reading.error, DisplayErrorCode::success) << reading.problem;
        const auto& output = gnomeBackendOutput(reading.snapshot, "DP-1");
        return std::pair(output.modes.at(output.currentMode.value()).pixelWidth, output.scale);
    };
    SnapshotDisplayPlatform displays(std::make_shared<GnomeDisplayBackend>(options()));
    // An empty report: no earlier run has left a record behind, so there is nothing to restore.
    // The record must be in place before the switch, as giveModesBack is to undo what was changed
    // after it.
    EXPECT_EQ(displays.keepModeRecord(folder / "display-modes.json"), RestorationReport{});
    const auto modes = displays.allModes(dell, false).value_or(std::vector<DisplayMode>{});
    ASSERT_FALSE(modes.empty());
    ASSERT_EQ(modes.back().pixelWidth, 1280);
    ASSERT_EQ(displays.setMode(dell, modes.back()), 0) << displays.lastConfigurationProblem();
    EXPECT_EQ(shown(), std::pair(std::int64_t{1280}, 1.0));

    const auto report = displays.giveModesBack();
    // The report names displays by connector. The panel is missing from it, as its mode was never
    // switched.
    EXPECT_EQ(report.restored, std::vector<std::string>{"DP-1"});
    // The streamed part is evaluated only when the check fails, so front() is not called on the
    // empty list.
    EXPECT_TRUE(report.problems.empty()) << report.problems.front();
    EXPECT_EQ(shown(), std::pair(std::int64_t{2560}, 2.0));
}

// After that switch the earlier mode at scale 2 stays among the modes offered (as 1280x720
// points), so the switch can be undone while Ulvo runs: GNOME is sent that mode with scale 2.
TEST_F(GnomeDisplayBackendStandInTest, TheModeShownBeforeAScaleChangingSwitchStaysOfferedAtItsScale) {
    startService();
    ASSERT_NO_FATAL_FAILURE(putTheDellAtScaleTwo());
    const auto dell = connectorDisplayID("DP-1");
    SnapshotDisplayPlatform displays(std::make_shared<GnomeDisplayBackend>(options()));
    // Kept as the caller saw it, in order to be handed back unchanged later. It stands for
    // 2560x1440 pixels shown as 1280x720 points.
    const auto before = displays.currentMode(dell);
    ASSERT_TRUE(before.has_value());
    ASSERT_EQ(before->width, 1280) << "2560 pixels at scale 2";
    const auto modes = displays.allModes(dell, false).value_or(std::vector<DisplayMode>{});
    ASSERT_FALSE(modes.empty());
    ASSERT_EQ(modes.back().pixelWidth, 1280);
    ASSERT_EQ(displays.setMode(dell, modes.back()), 0) << displays.lastConfigurationProblem();

    const auto offered = displays.allModes(dell, false).value_or(std::vector<DisplayMode>{});
    // The mode switched to also measures 1280x720 points, so the search has to compare whole
    // modes: the pixels are what tell the two apart.
    EXPECT_NE(std::find(offered.begin(), offered.end(), *before), offered.end()) << "the way back is offered";
    // No scale is passed explicitly. The display list has to work out from the mode, 2560 pixels
    // for 1280 points, that scale 2 belongs to it.
    ASSERT_EQ(displays.setMode(dell, *before), 0) << displays.lastConfigurationProblem();
    const auto reading = GnomeDisplayBackend(options()).readSnapshot();
    ASSERT_EQ(reading.error, DisplayErrorCode::success) << reading.problem;
    const auto& output = gnomeBackendOutput(reading.snapshot, "DP-1");
    EXPECT_EQ(output.modes.at(output.currentMode.value()).pixelWidth, 2560);
    EXPECT_EQ(output.scale, 2.0);
}

TEST_F(GnomeDisplayBackendStandInTest, RefusalsAreSaidInWordsAndChangeNothing) {
    using StandIn = ulvo::test::StandInDisplayConfig;
    struct BackendRefusalCase {
        const char* name;
        StandIn::Options options;
        std::uint64_t timeout;
        // Made before the apply, after the snapshot was read.
        bool changeFromOutside;
        // Alters the desired configuration after it was made from the reading, which is how a case
        // brings in a bad value.
        std::function<void(DesiredDisplayConfiguration&)> change;
        std::int32_t error;
        const char* words;
        std::size_t callsReachingTheService;
    };
    const auto keep = [](DesiredDisplayConfiguration&) {};
    const auto normal = MutterDisplayConfigClient::defaultCallTimeoutMicroseconds;
    // The first three cases are stopped before an apply call goes out, each at another check:
    // permission, generation and the list of modes. In the last two the call does reach the
    // service, which then stays silent or leaves the bus. The silent case uses a deadline of
    // 200,000 microseconds, a fifth of a second.
    const std::vector<BackendRefusalCase> cases{
        {"changes not allowed",
         {false, true, StandIn::ApplyAnswer::answer},
         normal,
         false,
         keep,
         DisplayErrorCode::notImplemented,
         "GNOME does not let other programs change the displays in this session, so nothing was changed",
         0},
        {"changed from outside since the snapshot",
         {},
         normal,
         true,
         keep,
         DisplayErrorCode::cannotComplete,
         "the displays changed while the new configuration was prepared, so nothing was changed",
         0},
        {"a mode the display does not offer",
         {},
         normal,
         false,
         [](DesiredDisplayConfiguration& d) { d.outputs[0].mode->pixelHeight = 1081; },
         DisplayErrorCode::illegalArgument,
         "does not offer the mode 1920x1081, so nothing was changed",
         0},
        {"no answer within the deadline",
         {true, true, StandIn::ApplyAnswer::never},
         200'000,
         false,
         keep,
         DisplayErrorCode::cannotComplete,
         "did not answer in time",
         1},
        {"the service leaves mid-call",
         {true, true, StandIn::ApplyAnswer::leaveTheBus},
         normal,
         false,
         keep,
         DisplayErrorCode::invalidConnection,
         "GNOME's display service ended before it answered",
         1},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        startService(testCase.options);
        GnomeDisplayBackend backend(options(testCase.timeout));
        const auto reading = backend.readSnapshot();
        ASSERT_EQ(reading.error, DisplayErrorCode::success) << reading.problem;
        // Lack of permission already shows in the reading, so a user interface can say so before
        // anyone tries to change something.
        EXPECT_EQ(reading.snapshot.readOnlyReason.has_value(), !testCase.options.applyAllowed);
        auto desired = swapped(reading);
        testCase.change(desired);
        if (testCase.changeFromOutside) {
            // Done between the reading and the apply, so the generation inside the desired
            // configuration is out of date by the time it is used.
            ASSERT_TRUE(service->changeFromOutside());
        }
        // Taken after the change from outside, so the comparisons below measure nothing but the
        // effect of the refused apply.
        const auto before = stateNow();
        const auto result = backend.apply(desired);
        EXPECT_EQ(result.error, testCase.error) << result.problem;
        // The overtaken flag marks the one refusal where reading again and repeating the change
        // makes sense. The others would fail again in the same way.
        EXPECT_EQ(result.overtaken, testCase.changeFromOutside) << "only a change made meanwhile may be made afresh";
        EXPECT_NE(result.problem.find(testCase.words), std::string::npos) << result.problem;
        if (testCase.options.onApply == StandIn::ApplyAnswer::never) {
            // The stand-in still answers reads: nothing changed.
            EXPECT_EQ(stateNow(), before);
        }
        if (testCase.options.onApply == StandIn::ApplyAnswer::answer) {
            EXPECT_EQ(service->applyCalls().size(), testCase.callsReachingTheService);
            for (const auto& call : service->applyCalls()) {
                EXPECT_EQ(call.at("method"), 0) << "only verified";
            }
            EXPECT_EQ(stateNow(), before) << "nothing changed";
        }
        // The service has left the bus, so its state cannot be read any more; the number of calls
        // it recorded is what remains to be checked.
        if (testCase.options.onApply == StandIn::ApplyAnswer::leaveTheBus) {
            EXPECT_EQ(service->applyCalls().size(), testCase.callsReachingTheService);
        }
    }
}

// Tells apart a bus without GNOME's service and a bus that cannot be reached at all. Both give the
// same error code but different words, as the user has to do different things about them.
TEST_F(GnomeDisplayBackendStandInTest, WithoutTheServiceTheSnapshotSaysWhy) {
    GnomeDisplayBackend backend(options());
    const auto reading = backend.readSnapshot();
    EXPECT_EQ(reading.error, DisplayErrorCode::invalidConnection);
    EXPECT_NE(reading.problem.find("does not run on the session bus; start Ulvo in the running GNOME session"),
              std::string::npos)
        << reading.problem;
    DesiredDisplayConfiguration desired;
    // The configuration is empty, yet the answer is about the connection: nothing can be judged
    // without a state to compare with.
    EXPECT_EQ(backend.apply(desired).error, DisplayErrorCode::invalidConnection);

    // No socket exists at this path, so the connection to the bus itself fails.
    GnomeDisplayBackend nowhere({"unix:path=" + (folder / "no-bus-here").string(), folder / "no-drm",
                                 MutterDisplayConfigClient::defaultCallTimeoutMicroseconds});
    const auto unreachable = nowhere.readSnapshot();
    EXPECT_EQ(unreachable.error, DisplayErrorCode::invalidConnection);
    EXPECT_NE(unreachable.problem.find("the session bus cannot be reached"), std::string::npos) << unreachable.problem;
    EXPECT_FALSE(nowhere.startWatching([] {})) << "no watch can run without a bus";

    // The service comes: the next read succeeds.
    startService();
    // The same backend object is used again, which shows that an earlier failure is not remembered
    // and that its message is cleared.
    const auto later = backend.readSnapshot();
    EXPECT_EQ(later.error, DisplayErrorCode::success);
    EXPECT_EQ(later.problem, "");
    EXPECT_EQ(later.snapshot.outputs.size(), 2u);
}

// What the stand-in was asked since `from`: how many GetCurrentState calls, how many reads of a
// property, and over how many connections.
struct GnomeBackendReadCount {
    std::size_t states = 0;
    std::size_t properties = 0;
    std::size_t connections = 0;
};
// Counts from an index in the recorded reads, so a test can leave out what was asked while things
// were being set up. Pass 0 to count everything since the service started.
GnomeBackendReadCount gnomeBackendReadsSince(const ulvo::test::StandInDisplayConfig& service, std::size_t from) {
    GnomeBackendReadCount count;
    std::set<std::string> senders;
    const auto reads = service.reads();
    for (std::size_t index = from; index < reads.size(); ++index) {
        (reads[index].member == "GetCurrentState" ? count.states : count.properties) += 1;
        // Each connection to a bus has its own unique sender name, so the number of different
        // names is the number of connections.
        senders.insert(reads[index].sender);
    }
    count.connections = senders.size();
    return count;
}

TEST_F(GnomeDisplayBackendStandInTest, TheCommandLineListsTheDisplaysOverOneConnectionWithOneReading) {
    startService();
    // Runs the real program in a process of its own. The display variables are empty and the
    // folders lie in the temporary one, so the command can find no other display server and leaves
    // the tester's settings alone.
    const auto listed = ulvo::test::runCommand({ULVO_EXECUTABLE, "cli", "list", "displays", "--json"},
                                               {{"ULVO_PLATFORM", "gnome"},
                                                {"DBUS_SESSION_BUS_ADDRESS", bus.address()},
                                                {"WAYLAND_DISPLAY", ""},
                                                {"XDG_SESSION_TYPE", "wayland"},
                                                {"DISPLAY", ""},
                                                {"XDG_RUNTIME_DIR", (folder / "runtime").string()},
                                                {"ULVO_DEFAULTS_DIR", (folder / "defaults").string()},
                                                {"XDG_CONFIG_HOME", (folder / "config").string()},
                                                {"XDG_DATA_HOME", (folder / "data").string()},
                                                {"XDG_STATE_HOME", (folder / "state").string()},
                                                {"ULVO_SYSFS_ROOT", (folder / "no-sysfs").string()},
                                                {"HOME", folder.path().string()},
                                                {"TMPDIR", folder.path().string()}});
    ASSERT_EQ(listed.exitStatus, 0) << listed.standardError;
    // DP-1, which no EDID names here, under GNOME's name for it.
    EXPECT_NE(listed.standardOutput.find("Dell 27"), std::string::npos) << listed.standardOutput;
    const auto count = gnomeBackendReadsSince(*service, 0);
    EXPECT_EQ(count.connections, 1u) << "one connection for the whole command";
    // The command needs names, modes and places of several displays, and all of them have to come
    // from the same reading. With more than one, the displays could change between two parts of a
    // single answer.
    EXPECT_EQ(count.states, 1u) << "one GetCurrentState for one answer";
    EXPECT_EQ(count.properties, 1u);
}

TEST_F(GnomeDisplayBackendStandInTest, AChangeFromOutsideIsReadOnceForTheNoticeAndTheRefreshAfterIt) {
    startService();
    SnapshotDisplayPlatform displays(std::make_shared<GnomeDisplayBackend>(options()));
    GnomeBackendChangeCounter notices;
    // The callback runs once per display and change, so the test waits for more notices than
    // before and does not expect an exact number.
    const auto registration =
        displays.registerReconfigurationCallback([&](DisplayID, DisplayChangeFlags) { notices.count(); });
    ASSERT_EQ(registration.error, DisplayErrorCode::success);
    ASSERT_TRUE(displays.startReconfigurationWatcher());
    // Taken after the watcher has started, so its own first reading is not counted.
    const auto from = service->reads().size();

    const int seen = notices.seen();
    ASSERT_TRUE(service->changeFromOutside());
    ASSERT_TRUE(notices.waitForMoreThan(seen)) << "the change did not reach the display list";
    // The refresh the notice starts asks every question of every display.
    const auto names = displays.screens();
    const auto list = displays.activeDisplayList();
    ASSERT_EQ(list.displays.size(), 2u);
    // The change made HDMI-1 the main display, and the list puts the main display first. An
    // outdated reading would still start with DP-1.
    EXPECT_EQ(list.displays[0], connectorDisplayID("HDMI-1")) << "the change from outside is what is read";
    for (const auto display : list.displays) {
        (void)displays.isMain(display);
        (void)displays.bounds(display);
        (void)displays.currentMode(display);
        (void)displays.allModes(display, true);
        (void)displays.connectorName(display);
        (void)displays.serialNumber(display);
    }
    EXPECT_EQ(names.size(), 2u);

    const auto count = gnomeBackendReadsSince(*service, from);
    // The watch, its notice and the questions above must share one reading. If each question read
    // the state anew, a refresh would cost a call to GNOME per display and property.
    EXPECT_EQ(count.states, 1u) << "one GetCurrentState for one change";
    EXPECT_EQ(count.connections, 1u);
    // The callback uses notices, which is destroyed before displays, so the watcher must stop
    // while the counter still exists.
    displays.stopReconfigurationWatcher();
}

TEST_F(GnomeDisplayBackendStandInTest, TheWatchTellsOfAChangeFromOutsideAndStopsWhenAsked) {
    startService();
    GnomeDisplayBackend backend(options());
    GnomeBackendChangeCounter changes;
    std::optional<DisplaySnapshotReading> readInside;
    std::mutex readMutex;
    ASSERT_TRUE(backend.startWatching([&] {
        // A snapshot may be read from inside the callback.
        auto reading = backend.readSnapshot();
        {
            std::lock_guard lock(readMutex);
            readInside = std::move(reading);
        }
        // Comes last on purpose: once the count moves, the waiting test looks at readInside, which
        // must have been stored by then.
        changes.count();
    }));
    // The second start reports success since a watch is running, but its callback must not take
    // the first one's place. The change made below would expose that.
    EXPECT_TRUE(backend.startWatching([] { ADD_FAILURE() << "a running watch is kept, not replaced"; }));

    const int seen = changes.seen();
    ASSERT_TRUE(service->changeFromOutside());
    ASSERT_TRUE(changes.waitForMoreThan(seen)) << "the change did not reach the watch";
    {
        std::lock_guard lock(readMutex);
        ASSERT_TRUE(readInside.has_value());
        EXPECT_TRUE(gnomeBackendOutput(readInside->snapshot, "HDMI-1").primary) << "the primary moved from outside";
        EXPECT_FALSE(gnomeBackendOutput(readInside->snapshot, "DP-1").primary);
    }

    // From here on the count must not move. It is read into stopped right after, so notices from
    // the running watch are not held against the stopped one.
    backend.stopWatching();
    const int stopped = changes.seen();
    ASSERT_TRUE(service->changeFromOutside());
    // A fresh watch of the test's own sees the change; the stopped one says nothing of it.
    GnomeBackendChangeCounter witness;
    GnomeDisplayBackend other(options());
    // This watch starts after the previous change and may not be told of it, so another change is
    // made for it to see.
    ASSERT_TRUE(other.startWatching([&] { witness.count(); }));
    ASSERT_TRUE(service->changeFromOutside());
    // Silence alone would prove little, as the notice could still be on its way. Once the witness
    // has been told, the signal has gone out over the bus, and the stopped watch has had its
    // chance to pass it on.
    ASSERT_TRUE(witness.waitForMoreThan(0));
    EXPECT_EQ(changes.seen(), stopped);
}

TEST_F(GnomeDisplayBackendStandInTest, AWatchStoppedFromItsOwnCallbackStopsAndCanStartAgain) {
    startService();
    GnomeDisplayBackend backend(options());
    // Atomic because the callback may run on another thread than the one that reads the count at
    // the end.
    std::atomic<int> calls = 0;
    GnomeBackendChangeCounter stoppedInside;
    ASSERT_TRUE(backend.startWatching([&] {
        ++calls;
        // The callback stops the very watch that is calling it, so stopWatching must not wait here
        // for the callback to finish, or it would wait for itself.
        backend.stopWatching();
        stoppedInside.count();
    }));
    ASSERT_TRUE(service->changeFromOutside());
    ASSERT_TRUE(stoppedInside.waitForMoreThan(0)) << "stopping from inside the callback did not return";

    GnomeBackendChangeCounter again;
    // The callback of the first watch must not be taken up again: its calls stay at 1 although a
    // second change follows.
    ASSERT_TRUE(backend.startWatching([&] { again.count(); }));
    ASSERT_TRUE(service->changeFromOutside());
    ASSERT_TRUE(again.waitForMoreThan(0)) << "a watch started after it runs";
    EXPECT_EQ(calls.load(), 1) << "the stopped watch called nothing more";
}

// The logical monitor gdbus shows for a connector, or null.
nlohmann::json gnomeBackendGdbusLogicalOf(const nlohmann::json& gnome, const std::string& connector) {
    // In GNOME's answer, index 0 is the serial, 1 the monitors and 2 the logical monitors. In a
    // logical monitor, 0 and 1 are its place, 4 says whether it is primary and 5 lists its
    // monitors, whose first field is the connector. The tests below use the same indexes.
    for (const auto& logical : gnome.at(2))
        for (const auto& spec : logical.at(5))
            if (spec.at(0) == connector) return logical;
    return nullptr;
}

// One headless mutter for the suite: it takes seconds to start. Each case starts from Meta-0
// (1920x1080, main) at the origin and Meta-1 (1280x1024) to its right, applied from outside.
class GnomeDisplayBackendMutterTest : public ::testing::Test {
protected:
    // Where mutter cannot run, both pointers stay null. SetUp checks the same condition and skips
    // the test before it uses them.
    static void SetUpTestSuite() {
        if (ulvo::test::RealMutter::unavailableReason(ulvo::test::RealMutter::Kind::headless)) return;
        folder_ = new ulvo::test::TempDir();
        mutter_ = new ulvo::test::RealMutter(folder_->path(), ulvo::test::RealMutter::Kind::headless);
    }
    static void TearDownTestSuite() {
        // Mutter goes first, since it was started in this folder and the folder is removed when
        // its object is deleted.
        delete mutter_;
        mutter_ = nullptr;
        delete folder_;
        folder_ = nullptr;
    }

    void SetUp() override {
        // The skip has to come before the pointer is used, because it is null in exactly this
        // case.
        if (const auto reason = ulvo::test::RealMutter::unavailableReason(ulvo::test::RealMutter::Kind::headless))
            GTEST_SKIP() << *reason;
        ASSERT_FALSE(mutter_->failure()) << *mutter_->failure();
        const auto state = mutter_->currentStateFromGdbus();
        ASSERT_TRUE(state.is_array()) << "gdbus cannot read the state";
        // The tests share one mutter and move its monitors, so each starts by putting them back.
        // The serial is read just before, as the request has to name the current state.
        const auto reset =
            mutter_->applyFromOutside(state[0].get<std::uint32_t>(), 2,
                                      "[(0, 0, 1.0, 0, true, [('Meta-0', '1920x1080@60.000', @a{sv} {})]),"
                                      " (1920, 0, 1.0, 0, false, [('Meta-1', '1280x1024@60.000', @a{sv} {})])]");
        ASSERT_EQ(reset.exitStatus, 0) << reset.standardError;
    }

    const ulvo::test::RealMutter& mutter() const { return *mutter_; }
    GnomeDisplayBackend::Options options() const {
        return {mutter_->busAddress(), folder_->path() / "no-drm",
                MutterDisplayConfigClient::defaultCallTimeoutMicroseconds};
    }

private:
    static inline ulvo::test::TempDir* folder_ = nullptr;
    static inline ulvo::test::RealMutter* mutter_ = nullptr;
};

// Compares the backend's reading with what gdbus prints for the same session, so an error in the
// backend's own decoding cannot confirm itself.
TEST_F(GnomeDisplayBackendMutterTest, TheSnapshotNamesBothMonitorsWithGnomesPrimaryAndPlaces) {
    GnomeDisplayBackend backend(options());
    const auto reading = backend.readSnapshot();
    ASSERT_EQ(reading.error, DisplayErrorCode::success) << reading.problem;
    const auto gnome = mutter().currentStateFromGdbus();
    const auto& snapshot = reading.snapshot;
    ASSERT_EQ(snapshot.outputs.size(), 2u);
    EXPECT_EQ(snapshot.readOnlyReason, std::nullopt);
    ASSERT_TRUE(snapshot.generation.has_value());
    EXPECT_EQ(*snapshot.generation >> 32, gnome.at(0).get<std::uint64_t>()) << "GNOME's serial";
    // Both lists are expected in GNOME's order, so the same index means the same monitor; the
    // connector check inside the loop confirms it.
    for (std::size_t index = 0; index < 2; ++index) {
        const auto& output = snapshot.outputs[index];
        const auto& printed = gnome.at(1).at(index);
        SCOPED_TRACE(output.connector);
        EXPECT_EQ(output.connector, printed.at(0).at(0).get<std::string>());
        EXPECT_EQ(output.display, connectorDisplayID(output.connector));
        EXPECT_EQ(output.identity.vendor, printed.at(0).at(1).get<std::string>());
        EXPECT_EQ(output.identity.product, printed.at(0).at(2).get<std::string>());
        EXPECT_TRUE(output.enabled);
        ASSERT_TRUE(output.currentMode.has_value());
        const auto logical = gnomeBackendGdbusLogicalOf(gnome, output.connector);
        ASSERT_TRUE(logical.is_array());
        EXPECT_EQ(output.x, logical.at(0).get<int>());
        EXPECT_EQ(output.y, logical.at(1).get<int>());
        EXPECT_EQ(output.primary, logical.at(4).get<bool>());
    }
    EXPECT_EQ(snapshot.outputs[0].connector, "Meta-0");
    EXPECT_TRUE(snapshot.outputs[0].primary) << "GNOME's primary";
    // The right edge of Meta-0, which is 1920 wide at scale 1.
    EXPECT_EQ(snapshot.outputs[1].x, 1920);
    const auto& mode = snapshot.outputs[1].modes.at(*snapshot.outputs[1].currentMode);
    EXPECT_EQ(mode.pixelWidth, 1280);
    EXPECT_EQ(mode.pixelHeight, 1024);
    EXPECT_NE(snapshot.outputs[0].display, snapshot.outputs[1].display);
    // The virtual monitors have no EDID: they take GNOME's name (the same for both, so each with
    // its serial), not their connectors'.
    for (const auto& output : snapshot.outputs) {
        ASSERT_TRUE(output.name.has_value()) << output.connector;
        EXPECT_NE(*output.name, output.connector);
        // The two virtual monitors share one display name, so the serial has to be part of what is
        // shown, or a user could not tell which is which.
        EXPECT_NE(output.name->find(output.identity.serial), std::string::npos) << *output.name;
    }
    EXPECT_NE(snapshot.outputs[0].name, snapshot.outputs[1].name);
}

TEST_F(GnomeDisplayBackendMutterTest, TheCommandLineListsBothMonitorsUnderTheirNamesWithGnomesPrimaryMain) {
    // The first pass forces the backend by name. The second leaves the choice to the program,
    // which has to find GNOME by its service; the results must be the same.
    for (const char* requested : {"gnome", ""}) {
        SCOPED_TRACE(std::string("ULVO_PLATFORM=") + requested);
        ulvo::test::TempDir dir;
        const auto listed = ulvo::test::runCommand({ULVO_EXECUTABLE, "cli", "list", "displays", "--json"},
                                                   {{"ULVO_PLATFORM", requested},
                                                    {"DBUS_SESSION_BUS_ADDRESS", mutter().busAddress()},
                                                    {"WAYLAND_DISPLAY", ""},
                                                    {"XDG_SESSION_TYPE", "wayland"},
                                                    {"DISPLAY", ""},
                                                    {"XDG_RUNTIME_DIR", (dir / "runtime").string()},
                                                    {"ULVO_DEFAULTS_DIR", (dir / "defaults").string()},
                                                    {"XDG_CONFIG_HOME", (dir / "config").string()},
                                                    {"XDG_DATA_HOME", (dir / "data").string()},
                                                    {"XDG_STATE_HOME", (dir / "state").string()},
                                                    {"HOME", dir.path().string()},
                                                    {"TMPDIR", dir.path().string()}});
        ASSERT_EQ(listed.exitStatus, 0) << listed.standardError;
        // Also guards against a quiet fallback: simulated displays could give a well-formed answer
        // as well.
        EXPECT_EQ(listed.standardError.find("simulated"), std::string::npos) << listed.standardError;
        // Every display object of the answer, wherever the result puts them.
        std::map<std::string, nlohmann::json> displays;
        // The lambda takes itself as a parameter because it cannot name itself while it is being
        // defined. It searches the whole answer, so the test does not depend on where the displays
        // are nested. They are stored by name, so two displays with one name would leave a single
        // entry and fail the size check.
        const auto collect = [&](const nlohmann::json& value, auto&& self) -> void {
            if (value.is_object() && value.contains("name") && value.contains("isMain"))
                displays[value.at("name").get<std::string>()] = value;
            if (value.is_structured())
                for (const auto& child : value) self(child, self);
        };
        collect(nlohmann::json::parse(listed.standardOutput), collect);
        ASSERT_EQ(displays.size(), 2u) << listed.standardOutput;
        // Each under the name the snapshot gives it (GNOME's, as neither has an EDID).
        const auto reading = GnomeDisplayBackend(options()).readSnapshot();
        ASSERT_EQ(reading.error, DisplayErrorCode::success) << reading.problem;
        const auto nameOf = [&](const std::string& connector) {
            // Falls back to the connector when the snapshot has no name, the same text that would
            // then be expected in the list.
            return gnomeBackendOutput(reading.snapshot, connector).name.value_or(connector);
        };
        const std::string first = nameOf("Meta-0");
        const std::string second = nameOf("Meta-1");
        ASSERT_TRUE(displays.count(first) && displays.count(second)) << listed.standardOutput;
        EXPECT_EQ(displays[first].at("id").get<std::uint32_t>(), connectorDisplayID("Meta-0"));
        EXPECT_EQ(displays[first].at("isMain"), true) << "GNOME's primary";
        EXPECT_EQ(displays[second].at("isMain"), false);
    }
}

TEST_F(GnomeDisplayBackendMutterTest, ASwapAppliedThroughTheBackendIsWhatGnomeShows) {
    GnomeDisplayBackend backend(options());
    const auto before = backend.readSnapshot();
    ASSERT_EQ(before.error, DisplayErrorCode::success) << before.problem;
    // Meta-1 to the left of Meta-0, and main; only Meta-1 is named.
    DesiredDisplayConfiguration desired;
    desired.basedOnGeneration = before.snapshot.generation;
    auto moved = gnomeBackendDesiredFrom(gnomeBackendOutput(before.snapshot, "Meta-1"));
    // Meta-1 is 1280 wide, so its right edge meets Meta-0 at 0. Moving the layout back to 0, 0
    // then leaves Meta-1 at 0 and Meta-0 at 1280, which is what gdbus has to show.
    moved.x = -1280;
    moved.primary = true;
    // Meta-0 is left out on purpose: the backend has to send it to GNOME all the same, moved along
    // with the layout and no longer main.
    desired.outputs = {moved};
    const auto result = backend.apply(desired);
    ASSERT_TRUE(result.applied()) << result.problem;

    const auto gnome = mutter().currentStateFromGdbus();
    const auto left = gnomeBackendGdbusLogicalOf(gnome, "Meta-1");
    const auto right = gnomeBackendGdbusLogicalOf(gnome, "Meta-0");
    ASSERT_TRUE(left.is_array() && right.is_array()) << gnome.dump();
    EXPECT_EQ(left.at(0), 0) << "the layout starts at 0, 0";
    EXPECT_EQ(left.at(4), true) << "main";
    EXPECT_EQ(right.at(0), 1280);
    EXPECT_EQ(right.at(4), false);

    const auto after = backend.readSnapshot();
    ASSERT_EQ(after.error, DisplayErrorCode::success);
    EXPECT_NE(after.snapshot.generation, before.snapshot.generation) << "the configuration changed";
    EXPECT_TRUE(gnomeBackendOutput(after.snapshot, "Meta-1").primary);
    EXPECT_EQ(gnomeBackendOutput(after.snapshot, "Meta-0").x, 1280);
}

TEST_F(GnomeDisplayBackendMutterTest, ThePrimaryMovedFromOutsideIsSeenAndAChangeMadeBeforeItChangesNothing) {
    GnomeDisplayBackend backend(options());
    GnomeBackendChangeCounter changes;
    ASSERT_TRUE(backend.startWatching([&] { changes.count(); }));
    const auto before = backend.readSnapshot();
    ASSERT_EQ(before.error, DisplayErrorCode::success) << before.problem;
    ASSERT_TRUE(gnomeBackendOutput(before.snapshot, "Meta-0").primary);

    const int seen = changes.seen();
    const auto outside =
        mutter().applyFromOutside(static_cast<std::uint32_t>(*before.snapshot.generation >> 32), 2,
                                  "[(0, 0, 1.0, 0, false, [('Meta-0', '1920x1080@60.000', @a{sv} {})]),"
                                  " (1920, 0, 1.0, 0, true, [('Meta-1', '1280x1024@60.000', @a{sv} {})])]");
    ASSERT_EQ(outside.exitStatus, 0) << outside.standardError;
    ASSERT_TRUE(changes.waitForMoreThan(seen)) << "GNOME's change notice did not reach the watch";

    const auto after = backend.readSnapshot();
    ASSERT_EQ(after.error, DisplayErrorCode::success);
    EXPECT_TRUE(gnomeBackendOutput(after.snapshot, "Meta-1").primary) << "the main display followed";
    EXPECT_FALSE(gnomeBackendOutput(after.snapshot, "Meta-0").primary);
    // Comparing serials alone would miss this change, so the rest of the generation has to show
    // that the primary moved.
    EXPECT_NE(after.snapshot.generation, before.snapshot.generation)
        << "GNOME kept its serial, yet the configuration is not the same";

    // Made from the snapshot before the change: refused, nothing changed.
    DesiredDisplayConfiguration desired;
    desired.basedOnGeneration = before.snapshot.generation;
    auto dropped = gnomeBackendDesiredFrom(gnomeBackendOutput(before.snapshot, "Meta-1"));
    // 56 + 1024 = 1080, so Meta-1 would stand level with the bottom of Meta-0 and still touch it.
    // The arrangement itself is fine, and the refusal is therefore due to its age.
    dropped.y = 56;
    desired.outputs = {dropped};
    const auto result = backend.apply(desired);
    EXPECT_EQ(result.error, DisplayErrorCode::cannotComplete);
    EXPECT_TRUE(result.overtaken);
    EXPECT_NE(result.problem.find("so nothing was changed"), std::string::npos) << result.problem;
    const auto gnome = mutter().currentStateFromGdbus();
    // Read through gdbus: the place is still 0 and the primary is still where the change from
    // outside put it, so the outdated request undid nothing.
    EXPECT_EQ(gnomeBackendGdbusLogicalOf(gnome, "Meta-1").at(1), 0);
    EXPECT_EQ(gnomeBackendGdbusLogicalOf(gnome, "Meta-1").at(4), true);
    // The callback uses changes, which is destroyed before backend, so the watch is stopped first.
    backend.stopWatching();
}

TEST_F(GnomeDisplayBackendMutterTest, DisplaysThatDoNotTouchAreRefusedByGnomeInWords) {
    GnomeDisplayBackend backend(options());
    const auto before = backend.readSnapshot();
    ASSERT_EQ(before.error, DisplayErrorCode::success) << before.problem;
    DesiredDisplayConfiguration desired;
    desired.basedOnGeneration = before.snapshot.generation;
    auto apart = gnomeBackendDesiredFrom(gnomeBackendOutput(before.snapshot, "Meta-1"));
    // Meta-0 ends at 1920, so 2100 leaves a gap of 180. The plan can be made from the state
    // without a problem; it is GNOME that turns it down.
    apart.x = 2100;
    desired.outputs = {apart};
    const auto result = backend.apply(desired);
    EXPECT_EQ(result.error, DisplayErrorCode::illegalArgument);
    // GNOME's own words are kept in brackets after the explanation, so a user gets advice and a
    // bug report still shows the original cause.
    EXPECT_EQ(result.problem, "the displays of the new arrangement do not touch, so nothing was changed; place each "
                              "display against an edge of another (GNOME: Logical monitors not adjacent)");
    // Still at the starting place, so the refused arrangement left the layout as it was.
    EXPECT_EQ(gnomeBackendGdbusLogicalOf(mutter().currentStateFromGdbus(), "Meta-1").at(0), 1920);
}

} // namespace
} // namespace ulvo::platform
