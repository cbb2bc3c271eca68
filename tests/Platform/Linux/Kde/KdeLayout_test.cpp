// How KDE's output devices become the display list's outputs, and how a desired configuration
// becomes the one KDE is sent: pure functions, without a compositor.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/DisplayConfigurationSnapshot.h"
#include "Platform/Linux/Kde/KdeLayout.h"
#include "Platform/Linux/Kde/KdeProblemTexts.h"
#include "Platform/PlatformErrors.h"

namespace ulvo::platform {
namespace {

// Builds an enabled device whose current mode is an index into `modes`. Fields not set here keep
// the struct's defaults, so a test that needs another scale, rotation or a disabled device changes
// the returned value itself.
KdeOutputDevice kdeLayoutDevice(std::string name, std::int32_t x, std::vector<KdeOutputMode> modes,
                                std::size_t current = 0) {
    KdeOutputDevice device;
    device.name = std::move(name);
    device.modes = std::move(modes);
    device.currentMode = current;
    device.x = x;
    device.enabled = true;
    return device;
}

// A laptop panel at the origin and a monitor to its right that KDE orders first (its primary).
KdeOutputSnapshot kdeLayoutDesk() {
    KdeOutputSnapshot snapshot;
    // A mode is width, height, refresh rate and whether it is preferred. The rate is a whole
    // number of thousandths of a hertz: 59951 is read back below as 59.951. The second device
    // starts at x 1920, where the 1920 pixel wide panel ends.
    snapshot.devices = {kdeLayoutDevice("eDP-1", 0, {{1920, 1200, 60001, true}, {1280, 800, 60001, false}}),
                        kdeLayoutDevice("DP-2", 1920, {{2560, 1440, 59951, true}, {1920, 1080, 60000, false}})};
    snapshot.devices[0].make = "Panel";
    snapshot.devices[0].model = "Inside";
    snapshot.devices[1].make = "Ulvo";
    snapshot.devices[1].model = "Reference 27";
    snapshot.devices[1].serialNumber = "R27-1";
    // Scale and rotation differ from the plain values so that a plan which drops them while
    // changing something else is noticed.
    snapshot.devices[1].scale = 1.5;
    snapshot.devices[1].transform = 1;
    // The order is the reverse of the device list. Code that took the first device as primary,
    // instead of the first name in the order, would fail the tests on this desk.
    snapshot.order = {"DP-2", "eDP-1"};
    // A version above 0 makes the desk changeable; 0 stands for a session without output
    // management.
    snapshot.managementVersion = 3;
    return snapshot;
}

// Restates what one output shows now as a request, so that a test can alter a single field and
// know the rest asks for no change. The mode is copied by value and stays unset when the output
// has no current mode.
DesiredOutput kdeLayoutDesired(const DisplayConfigurationSnapshot& snapshot, const std::string& connector) {
    for (const auto& output : snapshot.outputs) {
        if (output.connector != connector) continue;
        DesiredOutput desired;
        desired.display = output.display;
        desired.enabled = output.enabled;
        if (output.currentMode) desired.mode = output.modes[*output.currentMode];
        desired.x = output.x;
        desired.y = output.y;
        desired.scale = output.scale;
        desired.transform = output.transform;
        desired.primary = output.primary;
        return desired;
    }
    // ADD_FAILURE marks the test as failed and carries on. The ASSERT macros can't be used here
    // because they return without a value, and this function has to return one.
    ADD_FAILURE() << "no output " << connector;
    return {};
}

// Four characters carry three bytes, so the valid texts cover the three possible endings: two
// padding signs, one, and none. In "AP///w==" the group "AP//" gives 00 FF FF and "/w==" gives the
// last FF.
TEST(KdeLayoutTest, EdidTextIsDecodedOrRefusedWhole) {
    const struct {
        const char* text;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"", {}},
        {"AP///w==", {0x00, 0xFF, 0xFF, 0xFF}},
        {"AP///wA=", {0x00, 0xFF, 0xFF, 0xFF, 0x00}},
        {"AP///wAB", {0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x01}},
        // Not base64: no EDID rather than a wrong one.
        {"AP//*w==", {}},
        {"AP==//", {}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.text);
        // A refused text and an empty one both give no bytes. The text with the asterisk starts
        // with a complete group worth three bytes, and those must not be returned either.
        EXPECT_EQ(kdeEdidFromBase64(entry.text), entry.bytes);
    }
}

TEST(KdeLayoutTest, DevicesAreReadWithTheFirstOfKdesOrderAsPrimary) {
    // These eight bytes are the fixed header every EDID starts with. The monitor's own EDID has a
    // ninth byte, so the checks can tell which source each output's bytes came from.
    const std::vector<std::uint8_t> kernelEdid = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    auto desk = kdeLayoutDesk();
    desk.devices[1].edid = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x10};
    std::vector<std::string> askedKernel;
    // The second argument is asked for an EDID by connector name. It records each name so that the
    // test can check who was asked, not just what came back.
    const auto snapshot = kdeConfigurationSnapshot(desk, [&](const std::string& name) {
        askedKernel.push_back(name);
        return kernelEdid;
    });
    EXPECT_FALSE(snapshot.readOnlyReason);
    ASSERT_EQ(snapshot.outputs.size(), 2u);
    const auto& panel = snapshot.outputs[0];
    const auto& monitor = snapshot.outputs[1];
    EXPECT_EQ(panel.connector, "eDP-1");
    EXPECT_EQ(panel.display, connectorDisplayID("eDP-1"));
    EXPECT_TRUE(panel.builtin);
    EXPECT_FALSE(panel.primary);
    // KDE gave no EDID for the panel: the kernel's connector of the same name speaks for it.
    EXPECT_EQ(panel.identity.edid, kernelEdid);
    // DP-2 brought its own EDID, so the kernel must not be asked about it.
    EXPECT_EQ(askedKernel, std::vector<std::string>{"eDP-1"});
    EXPECT_TRUE(monitor.primary);
    EXPECT_FALSE(monitor.builtin);
    EXPECT_EQ(monitor.identity.edid, desk.devices[1].edid);
    EXPECT_EQ(monitor.identity.vendor, "Ulvo");
    EXPECT_EQ(monitor.identity.product, "Reference 27");
    EXPECT_EQ(monitor.identity.serial, "R27-1");
    ASSERT_EQ(monitor.modes.size(), 2u);
    // A mode's number is its position in KDE's list, and `currentMode` is an index into the same
    // list, so the order of the modes has to survive the conversion.
    EXPECT_EQ(monitor.modes[0].number, 0);
    EXPECT_EQ(monitor.modes[0].pixelWidth, 2560);
    EXPECT_DOUBLE_EQ(monitor.modes[0].refreshRate, 59.951);
    EXPECT_TRUE(monitor.modes[0].preferred);
    EXPECT_EQ(monitor.modes[1].number, 1);
    EXPECT_EQ(monitor.currentMode, std::optional<std::size_t>(0));
    EXPECT_EQ(monitor.x, 1920);
    EXPECT_DOUBLE_EQ(monitor.scale, 1.5);
    EXPECT_EQ(monitor.transform, 1);
}

// The order is walked from the front, passing over names without a device and devices that are
// off. With DP-2 off, the order DP-2, eDP-1 makes eDP-1 primary. An empty order gives no primary
// at all; the first device does not step in.
TEST(KdeLayoutTest, PrimaryIsTheFirstOfTheOrderThatShowsSomething) {
    const struct {
        const char* name;
        std::vector<std::string> order;
        bool secondEnabled;
        const char* primary; // nullptr: none
    } cases[] = {
        {"the order's first", {"DP-2", "eDP-1"}, true, "DP-2"},
        {"the order changed", {"eDP-1", "DP-2"}, true, "eDP-1"},
        {"the first is off", {"DP-2", "eDP-1"}, false, "eDP-1"},
        {"a name KDE lists but no device has", {"HDMI-A-9", "DP-2"}, true, "DP-2"},
        {"no order", {}, true, nullptr},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        auto desk = kdeLayoutDesk();
        desk.order = entry.order;
        // Index 1 is DP-2 in the fixture, so the flag decides whether that monitor is on.
        desk.devices[1].enabled = entry.secondEnabled;
        const auto snapshot = kdeConfigurationSnapshot(desk, {});
        // Collecting every primary, instead of stopping at the first, also catches a snapshot that
        // marks two outputs.
        std::vector<std::string> primaries;
        for (const auto& output : snapshot.outputs)
            if (output.primary) primaries.push_back(output.connector);
        // The null check comes first because a std::string must not be built from a null pointer.
        EXPECT_EQ(primaries, entry.primary ? std::vector<std::string>{entry.primary} : std::vector<std::string>{});
    }
}

TEST(KdeLayoutTest, WithoutOutputManagementTheSnapshotSaysWhyNothingCanChange) {
    auto desk = kdeLayoutDesk();
    desk.managementVersion = 0;
    const auto snapshot = kdeConfigurationSnapshot(desk, {});
    ASSERT_TRUE(snapshot.readOnlyReason);
    EXPECT_EQ(*snapshot.readOnlyReason, KdeProblemTexts::managementNotOffered);
    // Even a request that names no display is answered with an error. A missing configuration
    // alone would not show the refusal, since a plan with nothing to send has none either but
    // reports success.
    const auto plan = planKdeConfiguration(desk, {});
    EXPECT_EQ(plan.error, DisplayErrorCode::notImplemented);
    EXPECT_FALSE(plan.configuration);
}

// A request may name just some of the displays, while the plan carries every device in KDE's
// device order. Devices left out of the request keep the mode they have, and their place moves
// only when the whole layout is shifted.
TEST(KdeLayoutTest, ADesiredConfigurationBecomesEveryDeviceAsItShallBe) {
    const auto desk = kdeLayoutDesk();
    const auto snapshot = kdeConfigurationSnapshot(desk, {});
    const auto panelAsIs = kdeLayoutDesired(snapshot, "eDP-1");
    const auto monitorAsIs = kdeLayoutDesired(snapshot, "DP-2");

    struct PlanCase {
        const char* name;
        std::vector<DesiredOutput> outputs;
        // Expected: each device's mode, x and y, and the order sent (empty: none).
        std::vector<std::size_t> modes;
        std::vector<std::pair<std::int32_t, std::int32_t>> places;
        std::vector<std::string> order;
    };
    auto panelSmaller = panelAsIs;
    // The panel becomes 1280 pixels wide, yet the expected x of the monitor stays 1920: a mode
    // switch does not pull its neighbour closer.
    panelSmaller.mode = snapshot.outputs[0].modes[1];
    auto monitorLeft = monitorAsIs;
    // The smallest x is then -1706, so 1706 is added to both devices: the monitor goes from -1706
    // to 0 and the panel from 0 to 1706.
    monitorLeft.x = -1706;
    auto panelPrimary = panelAsIs;
    // The unchanged monitor in the same request still claims to be primary as well. The expected
    // order puts eDP-1, the newly marked one, in front.
    panelPrimary.primary = true;
    auto monitorOff = monitorAsIs;
    // A device that is turned off leaves the order, so eDP-1 is all that remains of it, although
    // this request still has the monitor marked as primary.
    monitorOff.enabled = false;
    const PlanCase cases[] = {
        {"a mode switch", {panelSmaller}, {1, 0}, {{0, 0}, {1920, 0}}, {}},
        // Moved left of the panel: the layout starts at 0, 0 again.
        {"a move to the left", {monitorLeft}, {0, 0}, {{1706, 0}, {0, 0}}, {}},
        {"another primary", {panelPrimary, monitorAsIs}, {0, 0}, {{0, 0}, {1920, 0}}, {"eDP-1", "DP-2"}},
        {"a device turned off", {monitorOff}, {0, 0}, {{0, 0}, {1920, 0}}, {"eDP-1"}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        DesiredDisplayConfiguration desired;
        desired.outputs = entry.outputs;
        const auto plan = planKdeConfiguration(desk, desired);
        EXPECT_EQ(plan.error, DisplayErrorCode::success) << plan.problem;
        ASSERT_TRUE(plan.configuration);
        const auto& outputs = plan.configuration->outputs;
        // Both devices are expected even where the case names one.
        ASSERT_EQ(outputs.size(), 2u);
        EXPECT_EQ(outputs[0].name, "eDP-1");
        EXPECT_EQ(outputs[1].name, "DP-2");
        for (std::size_t index = 0; index < outputs.size(); ++index) {
            // Mode and place are not compared for a device that is off, so the values listed for
            // DP-2 in the last case are never looked at.
            if (!outputs[index].enabled) continue;
            EXPECT_EQ(outputs[index].mode, entry.modes[index]) << index;
            EXPECT_EQ(std::pair(outputs[index].x, outputs[index].y), entry.places[index]) << index;
        }
        // The monitor keeps its scale and rotation through every change that does not name them.
        if (outputs[1].enabled) {
            EXPECT_DOUBLE_EQ(outputs[1].scale, 1.5);
            EXPECT_EQ(outputs[1].transform, 1);
        }
        // The order is optional in a configuration. An empty list in the table means that no order
        // is sent at all, not that an empty one is.
        if (entry.order.empty())
            EXPECT_FALSE(plan.configuration->order);
        else
            EXPECT_EQ(plan.configuration->order, entry.order);
    }
}

TEST(KdeLayoutTest, NothingIsSentForWhatKdeShowsAlready) {
    const auto desk = kdeLayoutDesk();
    const auto snapshot = kdeConfigurationSnapshot(desk, {});
    DesiredDisplayConfiguration desired;
    // Both outputs go through the snapshot and back. Rates that became fractions of hertz, such as
    // 60.001, must still match KDE's whole numbers, or the plan would see a mode change here.
    desired.outputs = {kdeLayoutDesired(snapshot, "eDP-1"), kdeLayoutDesired(snapshot, "DP-2")};
    const auto plan = planKdeConfiguration(desk, desired);
    EXPECT_EQ(plan.error, DisplayErrorCode::success);
    EXPECT_FALSE(plan.configuration);
}

TEST(KdeLayoutTest, ImpossibleConfigurationsAreRefusedInWords) {
    const auto desk = kdeLayoutDesk();
    const auto snapshot = kdeConfigurationSnapshot(desk, {});
    // Each request below starts as a copy of what is shown and breaks one field, so the error can
    // be traced to that field.
    auto unlisted = kdeLayoutDesired(snapshot, "eDP-1");
    unlisted.mode->pixelWidth = 1024;
    auto wrongRefresh = kdeLayoutDesired(snapshot, "eDP-1");
    // The size 1920 by 1200 is listed, but at 60.001 Hz. The rate has to match too, and the
    // message names the size alone.
    wrongRefresh.mode->refreshRate = 75;
    auto gone = kdeLayoutDesired(snapshot, "eDP-1");
    gone.display = connectorDisplayID("HDMI-A-7");
    auto panelOff = kdeLayoutDesired(snapshot, "eDP-1");
    // Turning off one display is allowed, as the plan test above shows for the monitor. The
    // refusal needs both requests together.
    panelOff.enabled = false;
    auto monitorOff = kdeLayoutDesired(snapshot, "DP-2");
    monitorOff.enabled = false;
    auto turned = kdeLayoutDesired(snapshot, "DP-2");
    // Wayland numbers its output transforms from 0 to 7, so 8 is the first value outside the
    // range.
    turned.transform = 8;
    auto unscaled = kdeLayoutDesired(snapshot, "DP-2");
    unscaled.scale = 0;
    auto far = kdeLayoutDesired(snapshot, "DP-2");
    // KDE's coordinates are 32 bits wide and end at 2,147,483,647. Five billion has to be refused
    // before it is narrowed, and it reports a range error where the other cases report an illegal
    // argument.
    far.x = 5'000'000'000;
    const struct {
        const char* name;
        std::vector<DesiredOutput> outputs;
        std::int32_t error;
        std::string problem;
    } cases[] = {
        {"a mode the panel does not list",
         {unlisted},
         DisplayErrorCode::illegalArgument,
         KdeProblemTexts::modeNotOffered("eDP-1", 1024, 1200)},
        {"a refresh rate it does not list",
         {wrongRefresh},
         DisplayErrorCode::illegalArgument,
         KdeProblemTexts::modeNotOffered("eDP-1", 1920, 1200)},
        {"a display no longer there",
         {gone},
         DisplayErrorCode::illegalArgument,
         std::string(KdeProblemTexts::displayGone)},
        {"every display off",
         {panelOff, monitorOff},
         DisplayErrorCode::illegalArgument,
         std::string(KdeProblemTexts::everyDisplayOff)},
        {"a rotation KDE does not know",
         {turned},
         DisplayErrorCode::illegalArgument,
         KdeProblemTexts::unusableRotationOrScale("DP-2")},
        {"a scale of 0",
         {unscaled},
         DisplayErrorCode::illegalArgument,
         KdeProblemTexts::unusableRotationOrScale("DP-2")},
        {"a place out of range", {far}, DisplayErrorCode::rangeCheck, KdeProblemTexts::placedTooFar("DP-2")},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        DesiredDisplayConfiguration desired;
        desired.outputs = entry.outputs;
        const auto plan = planKdeConfiguration(desk, desired);
        EXPECT_EQ(plan.error, entry.error);
        // The whole text is compared, including the connector it names.
        EXPECT_EQ(plan.problem, entry.problem);
        EXPECT_FALSE(plan.configuration);
    }
}

// The request gives no mode, so the planner has to pick one itself, and the device's name is
// missing from KDE's order until the plan adds it.
TEST(KdeLayoutTest, ADeviceTurnedOnShowsItsPreferredModeAndJoinsTheOrder) {
    auto desk = kdeLayoutDesk();
    desk.devices[0].enabled = false;
    desk.devices[0].currentMode.reset();
    // The preferred mode sits at index 1, so taking the first mode of the list would be noticed.
    desk.devices[0].modes = {{1280, 800, 60001, false}, {1920, 1200, 60001, true}};
    desk.order = {"DP-2"};
    const auto snapshot = kdeConfigurationSnapshot(desk, {});
    DesiredOutput panel;
    panel.display = connectorDisplayID("eDP-1");
    panel.enabled = true;
    // Right of the monitor, which is right of where the panel was: the layout moves to 0, 0.
    panel.x = 1920 + 2560;
    DesiredDisplayConfiguration desired;
    desired.outputs = {panel};
    const auto plan = planKdeConfiguration(desk, desired);
    ASSERT_TRUE(plan.configuration) << plan.problem;
    EXPECT_TRUE(plan.configuration->outputs[0].enabled);
    EXPECT_EQ(plan.configuration->outputs[0].mode, 1u);
    // The monitor at 1920 is now the leftmost device, so 1920 is taken from both: 4480 becomes
    // 2560 and 1920 becomes 0. The place the panel had while it was off does not count.
    EXPECT_EQ(plan.configuration->outputs[0].x, 2560);
    EXPECT_EQ(plan.configuration->outputs[1].x, 0);
    // The new device joins at the end, which leaves the monitor primary.
    EXPECT_EQ(plan.configuration->order, (std::vector<std::string>{"DP-2", "eDP-1"}));
}

} // namespace
} // namespace ulvo::platform
