/*
 * Exercises a display platform whose answers come from snapshots supplied by a fake desktop. Tests
 * put a snapshot in the fake backend, ask the platform about it or request a change, then compare
 * the answers, the configurations the fake recorded and the notices sent to a callback. The fake
 * shows what was applied to it, so later questions see the result of an earlier change. Most cases
 * vary the same two-display desktop, and order matters: the starting snapshot must be in place
 * before a callback is registered, and a scripted refusal before the change it should hit.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/Shared/DisplayArrangement.h"
#include "Platform/Linux/EdidBuilder.h"
#include "Platform/Shared/Edid.h"
#include "Platform/Shared/StableDisplayUUID.h"
#include "Platform/PlatformErrors.h"
#include "Platform/Shared/SnapshotDisplayPlatform.h"
#include "Support/CommaDecimalLocale.h"
#include "Support/Fakes/FakeDisplayConfigurationBackend.h"

namespace ulvo::platform {
namespace {

using SnapshotNotice = std::pair<DisplayID, DisplayChangeFlags>;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// In the expected notices, this flag alone comes first for the displays a reconfiguration touches,
// and the flags that say what changed follow.
constexpr DisplayChangeFlags snapshotBegin = DisplayChange::beginConfiguration;
constexpr DisplayChangeFlags shape = DisplayChange::desktopShapeChanged;

SnapshotMode snapshotTestMode(std::int32_t number, std::int64_t width, std::int64_t height, double hertz,
                              bool preferred = false) {
    SnapshotMode mode;
    mode.number = number;
    mode.pixelWidth = width;
    mode.pixelHeight = height;
    mode.refreshRate = hertz;
    mode.preferred = preferred;
    return mode;
}

// An enabled output with two modes, unscaled unless a test sets a scale, so that its bounds are
// 1920x1080 points.
SnapshotOutput snapshotTestOutput(DisplayID display, std::string connector, std::int32_t x, std::int32_t y) {
    SnapshotOutput output;
    output.display = display;
    output.connector = std::move(connector);
    output.enabled = true;
    output.modes = {snapshotTestMode(1, 1920, 1080, 60, true), snapshotTestMode(2, 1280, 720, 60)};
    // An index into modes, not a mode number: index 0 is the mode numbered 1, and index 1 the mode
    // numbered 2. Tests that set currentMode rely on this difference.
    output.currentMode = 0;
    output.x = x;
    output.y = y;
    return output;
}

// A panel at the origin, primary, and a monitor with an EDID to its right.
DisplayConfigurationSnapshot twoDisplays() {
    DisplayConfigurationSnapshot snapshot;
    auto panel = snapshotTestOutput(10, "eDP-1", 0, 0);
    panel.builtin = true;
    panel.primary = true;
    // The x of 1920 is the panel's width, so the two displays touch without overlapping. The panel
    // is primary and at the origin, so positions in the layout and in the global space are the
    // same numbers here.
    auto monitor = snapshotTestOutput(20, "DP-1", 1920, 0);
    ulvo::platform::test::EdidBuilder edid;
    edid.name = "U2720Q";
    monitor.identity.edid = edid.bytes();
    // Tests reach into this list by index: outputs[0] is the panel, display 10, and outputs[1] the
    // monitor, display 20. Changing the order would change which display they alter.
    snapshot.outputs = {panel, monitor};
    return snapshot;
}

// Registers a callback that appends every notice to `seen`; the registration's error.
std::int32_t recordSnapshotNotices(SnapshotDisplayPlatform& displays, std::vector<SnapshotNotice>& seen) {
    // The callback keeps a reference to the caller's vector, so the vector has to be there for as
    // long as notices may be delivered.
    return displays
        .registerReconfigurationCallback(
            [&seen](DisplayID display, DisplayChangeFlags flags) { seen.emplace_back(display, flags); })
        .error;
}

// Gives each test a fresh fake and a platform reading from it. The backend has to be declared
// before the platform, because members are initialised in declaration order and the platform is
// built from the backend.
class SnapshotDisplayPlatformTest : public ::testing::Test {
protected:
    std::shared_ptr<ulvo::test::FakeDisplayConfigurationBackend> backend =
        std::make_shared<ulvo::test::FakeDisplayConfigurationBackend>();
    SnapshotDisplayPlatform platform{backend};
    std::vector<SnapshotNotice> notices;

    // Runs after the platform is constructed, so the tests depend on the platform reading the
    // desktop when it is asked and not keeping what the backend held at construction.
    void SetUp() override { backend->setSnapshot(twoDisplays()); }
    // Kept apart from SetUp so that a test can first put its own starting snapshot in place; the
    // notices it then collects are about changes from that state.
    void listen() { ASSERT_EQ(recordSnapshotNotices(platform, notices), 0); }
};

// Checks the choice of the main display together with what depends on it: the main display heads
// the active list, the others follow in snapshot order, and the bounds are measured from its
// corner.
TEST_F(SnapshotDisplayPlatformTest, TheMainDisplayIsThePrimaryElseTheOneAtTheOriginElseTheTopLeftMost) {
    struct Output {
        DisplayID display;
        std::int32_t x, y;
        bool primary, enabled;
    };
    struct Case {
        const char* name;
        std::vector<Output> outputs;
        // Empty when no output is enabled. Comparing a display number with an empty optional gives
        // false, so the isMain check below then expects false for each output.
        std::optional<DisplayID> main;
        std::vector<DisplayID> list;
    };
    // In the case without a primary or an output at the origin, displays 1 and 2 share the top
    // edge at y -100, so x decides: -200 is left of 300 and display 2 is main. Display 3 loses on
    // y, although its x lies between. In the case with a disabled primary, display 3 sits at the
    // origin too, but being off it can be neither main nor listed.
    const Case cases[] = {
        {"the desktop's primary, wherever it is", {{1, 0, 0, false, true}, {2, 1920, 0, true, true}}, 2, {2, 1}},
        {"a primary that is off counts for nothing",
         {{1, 500, 0, false, true}, {2, 0, 0, false, true}, {3, 0, 0, true, false}},
         2,
         {2, 1}},
        {"without a primary, the one at the origin", {{1, 1920, 0, false, true}, {2, 0, 0, false, true}}, 2, {2, 1}},
        {"else the top-most, then left-most",
         {{1, 300, -100, false, true}, {2, -200, -100, false, true}, {3, 0, 200, false, true}},
         2,
         {2, 1, 3}},
        {"nothing shown", {{1, 0, 0, true, false}}, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayConfigurationSnapshot snapshot;
        for (const auto& entry : c.outputs) {
            auto output = snapshotTestOutput(entry.display, "HDMI-" + std::to_string(entry.display), entry.x, entry.y);
            output.primary = entry.primary;
            output.enabled = entry.enabled;
            snapshot.outputs.push_back(output);
        }
        backend->setSnapshot(snapshot);
        EXPECT_EQ(platform.activeDisplayList(), (DisplayListResult{0, c.list}));
        // Asks about disabled outputs as well: a primary that is switched off must answer that it
        // is not main.
        for (const auto& entry : c.outputs) EXPECT_EQ(platform.isMain(entry.display), entry.display == c.main);
        if (!c.main) continue;
        // The global display space starts at the main display's corner.
        const auto& mainEntry = *std::find_if(c.outputs.begin(), c.outputs.end(),
                                              [&](const Output& entry) { return entry.display == *c.main; });
        // In the first case the main display is at 1920, so display 1 at 0 has a left edge of
        // -1920. In the top-most case the main corner is (-200, -100), which puts display 1 at
        // (500, 0) and display 3 at (200, 300).
        for (const auto& entry : c.outputs) {
            if (!entry.enabled) continue;
            EXPECT_EQ(platform.bounds(entry.display),
                      (PlatformRect{static_cast<double>(entry.x - mainEntry.x),
                                    static_cast<double>(entry.y - mainEntry.y), 1920, 1080}))
                << entry.display;
        }
    }
}

// The monitor of twoDisplays() moved to `x`, as another program would move it.
DisplayConfigurationSnapshot twoDisplaysWithMonitorAt(std::int32_t x) {
    auto snapshot = twoDisplays();
    // The panel stays primary at the origin, so the value given here is also the left edge that
    // bounds reports.
    snapshot.outputs[1].x = x;
    return snapshot;
}

// The monitor's left edge as `displays` answers on a thread of its own (as the interface's refresh
// asks while a command-line snapshot holds its reading).
double snapshotMonitorXFromAnotherThread(SnapshotDisplayPlatform& displays) {
    // Starts at a value that no test places the monitor at. The join comes before the return, so x
    // is written before it is read and the captured references are still valid.
    double x = -1;
    std::thread asker([&] { x = displays.bounds(20).x; });
    asker.join();
    return x;
}

// A hold makes the questions of the thread that took it share one reading of the desktop. The test
// counts the backend's reads to tell a shared reading from a fresh one, and moves the monitor
// behind the platform's back to tell old answers from new.
TEST_F(SnapshotDisplayPlatformTest, AHoldSharesOneReadingAmongItsHoldersQuestionsOnly) {
    auto hold = platform.holdReadings();
    // Counted after the hold is taken, so the differences below cover just the questions that
    // follow it.
    const auto before = backend->reads();
    EXPECT_EQ(platform.bounds(20).x, 1920);
    EXPECT_EQ(platform.activeDisplayList().displays.size(), 2u);
    {
        // A nested hold of the same thread shares the reading too.
        const auto inner = platform.holdReadings();
        EXPECT_EQ(platform.bounds(20).x, 1920);
    }
    // Three questions have been asked, one of them under the nested hold. A single read also shows
    // that the end of the inner hold did not drop the outer one's reading.
    EXPECT_EQ(backend->reads() - before, 1u) << "the holder's questions are answered from one reading";

    backend->setSnapshot(twoDisplaysWithMonitorAt(2560));
    EXPECT_EQ(platform.bounds(20).x, 1920) << "the holder keeps its reading";
    EXPECT_EQ(snapshotMonitorXFromAnotherThread(platform), 2560) << "another thread reads afresh and sees the move";
    EXPECT_EQ(snapshotMonitorXFromAnotherThread(platform), 2560);
    // One read for the holder's thread and two for the other thread, whose questions are not under
    // a hold and therefore cost a read each.
    EXPECT_EQ(backend->reads() - before, 3u);
    EXPECT_EQ(platform.bounds(20).x, 1920) << "another thread's reads change nothing of the holder's";

    // A hold taken on another thread leaves this thread's questions alone, and the holder's own
    // hold ends with its last copy, wherever that goes.
    std::shared_ptr<void> othersHold;
    // This thread takes a hold and asks a question under it, so a reading is held for it. The hold
    // then outlives the thread in othersHold, and must not answer for the test's own thread.
    std::thread holder([&] {
        othersHold = platform.holdReadings();
        static_cast<void>(platform.bounds(20));
    });
    holder.join();
    // A copy keeps the hold alive past hold.reset(), so the hold ends on the thread below, which
    // is not the one that took it. The lambda is mutable because reset() changes its captured
    // copy.
    auto lastCopy = hold;
    hold.reset();
    std::thread([copy = std::move(lastCopy)]() mutable { copy.reset(); }).join();
    // Two moves are needed here. The first would still read 1920 if the old hold had survived; the
    // second would still read 3000 if the question after the first had started a new shared
    // reading.
    backend->setSnapshot(twoDisplaysWithMonitorAt(3000));
    EXPECT_EQ(platform.bounds(20).x, 3000);
    backend->setSnapshot(twoDisplaysWithMonitorAt(3200));
    EXPECT_EQ(platform.bounds(20).x, 3200) << "without a hold of its own, every question reads afresh";
    othersHold.reset();
}

// Without this rule a caller that switches a mode under its own hold would go on seeing the mode
// from before the switch.
TEST_F(SnapshotDisplayPlatformTest, AChangeThroughThePlatformEndsWhatAHolderHeld) {
    const auto hold = platform.holdReadings();
    EXPECT_EQ(platform.currentMode(20)->modeNumber, 1);
    // The last mode listed is number 2, 1280x720, as the monitor has two modes and shows the
    // first. The preceding question makes sure that a reading is already held when the change
    // comes.
    ASSERT_EQ(platform.setMode(20, *platform.allModes(20, true)->rbegin()), 0);
    EXPECT_EQ(platform.currentMode(20)->modeNumber, 2) << "the holder sees its own change";
}

// Covers how pixels become points and which modes are listed, with one scaled, turned output
// carrying a mode for each special case.
TEST_F(SnapshotDisplayPlatformTest, SizesFollowTheScaleAndTheTransform) {
    DisplayConfigurationSnapshot snapshot;
    // The output is the only one and so the main display. Its layout position of (100, 50)
    // therefore turns into bounds that start at (0, 0).
    auto output = snapshotTestOutput(5, "eDP-1", 100, 50);
    output.scale = 1.5;
    output.transform = 1; // on its side
    // At scale 1.5 a width of 1366 gives 910.67 points, listed as 910, while 768 divides evenly
    // into 512.
    auto interlaced = snapshotTestMode(3, 1366, 768, 50);
    interlaced.interlaced = true;
    auto withFlags = snapshotTestMode(4, 1024, 768, 60);
    // Flags given by the driver replace the computed ones: the expected entry holds exactly this
    // value, without the valid and safe flags added.
    withFlags.driverFlags = 0x123;
    auto hiDPI = snapshotTestMode(6, 3024, 1964, 120);
    // A logical size given with the mode wins over the output's scale. Dividing 3024 by 1.5 would
    // give 2016 points, but the mode is listed with 1512.
    hiDPI.logicalSize = SnapshotSize{1512, 982};
    auto duplicate = snapshotTestMode(7, 1512, 982, 120);
    // Listed only when allModes is asked with true as its second argument. It carries no logical
    // size, so the scale applies: 1512 becomes 1008, and 982 becomes 654 after rounding down.
    duplicate.lowResolutionDuplicate = true;
    // The last mode has no size and no rate, and is expected in neither list.
    output.modes = {snapshotTestMode(1, 1920, 1080, 60, true),
                    interlaced,
                    withFlags,
                    hiDPI,
                    duplicate,
                    snapshotTestMode(8, 0, 0, 0)};
    snapshot.outputs = {output};
    backend->setSnapshot(snapshot);

    constexpr std::uint32_t validAndSafe = displayModeValidFlag | displayModeSafeFlag;
    // Points are pixels divided by the scale, rounded down, as the mode lists them; the bounds
    // are turned with the output.
    EXPECT_EQ(platform.bounds(5), (PlatformRect{0, 0, 720, 1280}));
    // The mode itself is not turned: it stays 1280x720 points, while the bounds of the same output
    // are 720x1280.
    EXPECT_EQ(platform.currentMode(5),
              (DisplayMode{1, 1280, 720, 1920, 1080, 60, validAndSafe | displayModeDefaultFlag}));
    const std::vector<DisplayMode> listed{
        {1, 1280, 720, 1920, 1080, 60, validAndSafe | displayModeDefaultFlag},
        {3, 910, 512, 1366, 768, 50, validAndSafe | displayModeInterlacedFlag},
        {4, 682, 512, 1024, 768, 60, 0x123},
        {6, 1512, 982, 3024, 1964, 120, validAndSafe},
    };
    EXPECT_EQ(platform.allModes(5, false), listed);
    auto withDuplicates = listed;
    withDuplicates.push_back({7, 1008, 654, 1512, 982, 120, validAndSafe});
    EXPECT_EQ(platform.allModes(5, true), withDuplicates);
}

// Each case gives an EDID, what the desktop itself says, or neither, and checks the resulting
// numbers, UUID and name. The order of preference matters: EDID bytes that are present rule out
// the desktop's numbers even when they cannot be parsed.
TEST_F(SnapshotDisplayPlatformTest, IdentityUUIDAndNameComeFromTheEdidElseFromWhatTheDesktopGives) {
    ulvo::platform::test::EdidBuilder placeholderSerial;
    placeholderSerial.serial = 0x01010101;
    // The expected serial is the number derived from this text, not the numeric field set above
    // it.
    placeholderSerial.serialText = "ABC123";
    placeholderSerial.name = "U2720Q";
    ulvo::platform::test::EdidBuilder realSerial;
    realSerial.serial = 4242;
    realSerial.product = 0x1234;
    const std::vector<std::uint8_t> garbage{1, 2, 3, 4};

    // The fields starting with given go into the snapshot; builtin is both put in and expected
    // back, and the last four are the answers expected.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> edid;
        std::optional<std::uint32_t> givenVendor, givenModel, givenSerial;
        std::optional<std::string> givenUUID, givenName;
        bool builtin;
        std::uint32_t vendor, model, serial;
        std::string screenName;
    };
    // An EDID packs the maker's three letters into five bits each, with A as 1. D, E and L are 4,
    // 5 and 12, so the value is 4096 + 160 + 12 = 4268.
    const std::uint32_t dell = (4u << 10) | (5u << 5) | 12u;
    // The first and third cases also give the desktop's 7, 8 and 9, which must not show through.
    // With unreadable bytes the numbers become 0 and the name falls back to the connector; with no
    // bytes at all the desktop's values are used.
    const Case cases[] = {
        {"a placeholder serial gives way to the serial text", placeholderSerial.bytes(), 7, 8, 9, std::nullopt,
         std::nullopt, false, dell, 0xA0B1, edidSerialNumberFromText("ABC123"), "U2720Q"},
        {"an EDID without a name is named by maker and product", realSerial.bytes(), std::nullopt, std::nullopt,
         std::nullopt, std::nullopt, std::nullopt, false, dell, 0x1234, 4242, "DEL 1234"},
        {"an EDID that cannot be read says nothing, whatever else is given", garbage, 7, 8, 9, std::nullopt,
         std::nullopt, false, 0, 0, 0, "DP-3"},
        {"without an EDID, the desktop's numbers, UUID and name",
         {},
         7,
         8,
         9,
         std::string("11111111-2222-8333-8444-555555555555"),
         std::string("Studio"),
         false,
         7,
         8,
         9,
         "Studio"},
        {"a built-in panel without an EDID",
         {},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         true,
         0,
         0,
         0,
         "Built-in Display"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto output = snapshotTestOutput(30, "DP-3", 0, 0);
        output.identity.edid = c.edid;
        output.identity.vendorNumber = c.givenVendor;
        output.identity.modelNumber = c.givenModel;
        output.identity.serialNumber = c.givenSerial;
        output.uuid = c.givenUUID;
        output.name = c.givenName;
        output.builtin = c.builtin;
        DisplayConfigurationSnapshot snapshot;
        snapshot.outputs = {output};
        backend->setSnapshot(snapshot);

        EXPECT_EQ(platform.vendorNumber(30), c.vendor);
        EXPECT_EQ(platform.modelNumber(30), c.model);
        EXPECT_EQ(platform.serialNumber(30), c.serial);
        EXPECT_EQ(platform.isBuiltin(30), c.builtin);
        // A UUID from the desktop is passed on unchanged. Otherwise it is derived from the EDID
        // bytes and the connector, and bytes that cannot be parsed, or none at all, still yield
        // one.
        EXPECT_EQ(platform.displayUUID(30), c.givenUUID ? *c.givenUUID : stableDisplayUUID(c.edid, "DP-3"));
        EXPECT_EQ(platform.screens(), (std::vector<ScreenDescription>{{30, c.screenName, {0, 0, 1920, 1080}, 1.0}}));
        const auto connection = platform.connection(30);
        ASSERT_TRUE(connection);
        // The connection has to agree with the separate questions above on the identity numbers.
        // Its EDID is the raw bytes as given, including those that could not be parsed.
        EXPECT_EQ(connection->identity, (I2CDisplayIdentity{30, c.builtin, c.vendor, c.model, c.serial}));
        EXPECT_EQ(connection->edid, c.edid);
        EXPECT_EQ(connection->outputName, "DP-3");
    }

    // A display that is not shown answers nothing.
    auto snapshot = twoDisplays();
    snapshot.outputs[1].enabled = false;
    backend->setSnapshot(snapshot);
    // The vendor number has no empty form and answers 0, while the questions below it answer with
    // an empty optional.
    EXPECT_EQ(platform.vendorNumber(20), 0u);
    EXPECT_EQ(platform.displayUUID(20), std::nullopt);
    EXPECT_EQ(platform.connectorName(20), std::nullopt);
    EXPECT_EQ(platform.colorSpaceName(20), std::nullopt);
    EXPECT_EQ(platform.connection(20), std::nullopt);
    // The panel is still shown and still answers, so the missing colour space of display 20 comes
    // from its being off.
    EXPECT_EQ(platform.colorSpaceName(10), "sRGB");
}

// Follows one mode switch all the way through: the configuration handed to the backend, the mode
// read back afterwards and the notices sent meanwhile.
TEST_F(SnapshotDisplayPlatformTest, AModeSwitchAppliesTheWholeConfigurationWithOneModeChanged) {
    listen();
    const auto before = twoDisplays();
    ASSERT_EQ(platform.setMode(20, {2, 1280, 720, 1280, 720, 60, displayModeValidFlag | displayModeSafeFlag}), 0);

    // Only the display it changes is named: whatever else changes meanwhile stays.
    DesiredDisplayConfiguration expected;
    // Starts from the output as it was before the switch and replaces only the mode. The position
    // and the other settings must therefore be handed over unchanged, and the fields of the
    // configuration not set here must have their defaults.
    expected.outputs = {currentDesiredOutput(before.outputs[1])};
    expected.outputs[0].mode = before.outputs[1].modes[1];
    EXPECT_THAT(backend->applied(), ElementsAre(expected));
    EXPECT_EQ(platform.currentMode(20)->modeNumber, 2);
    EXPECT_EQ(platform.lastConfigurationProblem(), "");
    // Told before the call returns.
    EXPECT_THAT(notices,
                ElementsAre(SnapshotNotice{20, snapshotBegin}, SnapshotNotice{20, DisplayChange::setMode | shape}));
}

// On a desktop that demands touching displays, changing the size of one would leave a gap or an
// overlap. The switch then has to move the neighbours in the same configuration, since it is
// applied as one.
TEST_F(SnapshotDisplayPlatformTest, OnADesktopWhoseDisplaysMustTouchAModeSwitchMovesTheDisplaysBeyondItsEdges) {
    // Four displays: the changed one at the origin, one to its right, one below it and one to its
    // left (which stays). Its 1920x1080 mode becomes 1280x720 or back.
    struct Case {
        const char* name;
        bool mustTouch;
        std::size_t fromMode;
        std::size_t toMode;
        std::int64_t rightX;
        std::int64_t belowY;
    };
    const Case cases[] = {
        {"smaller: the neighbours follow its edges in", true, 0, 1, 1280, 720},
        {"larger: the neighbours make room", true, 1, 0, 1920, 1080},
        {"a desktop that takes any layout: nothing else moves", false, 1, 0, 1280, 720},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayConfigurationSnapshot snapshot;
        auto changed = snapshotTestOutput(10, "DP-1", 0, 0);
        changed.primary = true;
        changed.currentMode = c.fromMode;
        // The neighbours are placed at the edges of the mode shown at the start, so the layout
        // touches before the switch.
        const std::int32_t width = c.fromMode == 0 ? 1920 : 1280;
        const std::int32_t height = c.fromMode == 0 ? 1080 : 720;
        const auto right = snapshotTestOutput(20, "DP-2", width, 0);
        const auto below = snapshotTestOutput(30, "DP-3", 0, height);
        const auto left = snapshotTestOutput(40, "HDMI-A-1", -1920, 0);
        snapshot.outputs = {changed, right, below, left};
        snapshot.layoutMustTouch = c.mustTouch;
        backend->setSnapshot(snapshot);
        // The fixture's backend serves the whole loop and goes on recording, so each case counts
        // from where the last one ended.
        const auto appliedBefore = backend->applied().size();

        // snapshotDisplayMode, used below, turns this snapshot mode into the form setMode takes,
        // so the test need not spell out points and flags.
        const auto& mode = changed.modes[c.toMode];
        ASSERT_EQ(platform.setMode(10, snapshotDisplayMode(changed, mode)), 0) << platform.lastConfigurationProblem();

        ASSERT_EQ(backend->applied().size(), appliedBefore + 1);
        const auto desired = backend->applied().back();
        ASSERT_NE(desired.output(10), nullptr);
        EXPECT_EQ(desired.output(10)->mode, mode);
        // The changed display keeps its top-left corner, so its left edge stays at 0 and the
        // display ending there still touches.
        EXPECT_EQ(desired.output(40), nullptr) << "a display on the other side does not move";
        // Where any layout is accepted, the neighbours stay at 1280 and 720 although the display
        // grows to 1920x1080. The case's expected positions are not checked after this point.
        if (!c.mustTouch) {
            EXPECT_EQ(desired.outputs.size(), 1u) << "only the changed display is named";
            continue;
        }
        ASSERT_NE(desired.output(20), nullptr);
        // When the display shrinks, the right neighbour goes from 1920 to 1280 and the lower one
        // from 1080 to 720; when it grows, they go the other way. Each moves along one axis only.
        EXPECT_EQ(desired.output(20)->x, c.rightX);
        EXPECT_EQ(desired.output(20)->y, 0);
        ASSERT_NE(desired.output(30), nullptr);
        EXPECT_EQ(desired.output(30)->x, 0);
        EXPECT_EQ(desired.output(30)->y, c.belowY);
    }
}

// A desktop that lists the scales each mode takes (GNOME) refuses a mode at any other: each mode
// is offered at the output's scale where it takes it, else at the nearest it takes, and switched
// with that scale; the mode shown before such a switch is found again at its own scale (an undo).
TEST_F(SnapshotDisplayPlatformTest, AModeIsOfferedAndSwitchedOnlyAtAScaleItTakes) {
    auto output = snapshotTestOutput(10, "DP-1", 0, 0);
    output.primary = true;
    output.scale = 2;
    auto large = snapshotTestMode(1, 3840, 2160, 60, true);
    large.supportedScales = {1, 2};
    auto middle = snapshotTestMode(2, 2560, 1440, 60);
    // Scale 2 is missing from this list and 1.75 is the nearest to it. 2560 / 1.75 is 1462.86 and
    // 1440 / 1.75 is 822.86, listed as 1462 by 822.
    middle.supportedScales = {1, 1.25, 1.5, 1.75};
    auto small = snapshotTestMode(3, 1600, 900, 60);
    small.supportedScales = {1};
    auto between = snapshotTestMode(4, 1920, 1200, 60);
    // As near to 2 below as above: the smaller, which shows more.
    between.supportedScales = {1.5, 2.5};
    // A mode whose scales the desktop does not list takes the output's.
    const auto unlisted = snapshotTestMode(5, 1280, 720, 60);
    output.modes = {large, middle, small, between, unlisted};
    output.currentMode = 0;
    DisplayConfigurationSnapshot snapshot;
    snapshot.outputs = {output};
    backend->setSnapshot(snapshot);

    struct Case {
        const char* name;
        // An index into the output's modes and equally into the platform's list. The size check
        // below confirms that no mode was left out, so the two line up.
        std::size_t mode;
        std::int64_t width;
        std::int64_t height;
        double scale;
    };
    const Case cases[] = {
        {"keeps the scale where the mode takes it", 0, 1920, 1080, 2},
        {"the nearest scale the mode takes", 1, 1462, 822, 1.75},
        {"the only scale the mode takes", 2, 1600, 900, 1},
        {"of two as near, the smaller", 3, 1280, 800, 1.5},
        {"no scales listed: the output's", 4, 640, 360, 2},
    };
    const auto modes = platform.allModes(10, false);
    ASSERT_TRUE(modes.has_value());
    ASSERT_EQ(modes->size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DisplayMode& listed = (*modes)[c.mode];
        EXPECT_EQ(listed.width, c.width);
        EXPECT_EQ(listed.height, c.height);
        EXPECT_EQ(snapshotModeScale(output, output.modes[c.mode]), c.scale);
        // This mode is the one already shown, so there is no switch to test.
        if (c.mode == 0) continue;
        // Each switch from the output at scale 2: the desktop shows the scale a switch gave.
        backend->setSnapshot(snapshot);
        const auto appliedBefore = backend->applied().size();
        ASSERT_EQ(platform.setMode(10, listed), 0) << platform.lastConfigurationProblem();
        ASSERT_EQ(backend->applied().size(), appliedBefore + 1);
        const auto applied = backend->applied().back();
        const auto* desired = applied.output(10);
        ASSERT_NE(desired, nullptr);
        EXPECT_EQ(desired->mode, output.modes[c.mode]);
        EXPECT_EQ(desired->scale, c.scale) << "switched at a scale the desktop takes for the mode";
    }

    // Switched to 1600x900 at scale 1: the 4K mode is now offered at 1, and asked for as it was
    // shown before (1920x1080 points at scale 2), it is switched back at 2.
    auto switched = output;
    // The state a switch to the third mode leaves behind, built by hand: index 2 is 1600x900,
    // which takes no scale but 1.
    switched.scale = 1;
    switched.currentMode = 2;
    snapshot.outputs = {switched};
    backend->setSnapshot(snapshot);
    const auto now = platform.allModes(10, false);
    ASSERT_TRUE(now.has_value());
    EXPECT_EQ(now->front().width, 3840);
    // Comes from the list made while the output was at scale 2, so it says 1920x1080 points for
    // 3840x2160 pixels. The present list offers the same mode with 3840 points, so a plain
    // comparison with that list would not find it.
    const DisplayMode before = modes->front();
    ASSERT_EQ(platform.setMode(10, before), 0) << platform.lastConfigurationProblem();
    const auto undoing = backend->applied().back();
    const auto* undone = undoing.output(10);
    ASSERT_NE(undone, nullptr);
    EXPECT_EQ(undone->mode, large);
    // The request's own points give the scale, 3840 / 1920 = 2, which the mode takes. Using the
    // output's present scale of 1 would bring the mode back at the wrong size.
    EXPECT_EQ(undone->scale, 2);
}

// For each way a change can fail, checks the error returned, how often the backend was asked to
// apply and the text left for the user. A mode that is not offered, or a display that is not
// shown, must be caught before anything is applied.
TEST_F(SnapshotDisplayPlatformTest, RefusedChangesSayWhyAndApplyNothingTheyShouldNot) {
    const DisplayMode listed{2, 1280, 720, 1280, 720, 60, displayModeValidFlag | displayModeSafeFlag};
    const DisplayApplyResult refused{DisplayErrorCode::failure, "the desktop refused", false};
    // The true at the end marks a result that was overtaken by another change. Such an attempt is
    // repeated once, while a result with false there goes straight back to the caller.
    const DisplayApplyResult overtaken{DisplayErrorCode::cannotComplete, "the outputs changed meanwhile", true};
    struct Case {
        const char* name;
        std::function<void(ulvo::test::FakeDisplayConfigurationBackend&)> arrange;
        DisplayID display;
        DisplayMode mode;
        std::int32_t error;
        // Counts the attempts made by the case's own change, refused ones included; the earlier
        // failure staged below is added separately.
        std::size_t applies;
        std::string problem;
    };
    auto readOnly = twoDisplays();
    readOnly.readOnlyReason = "this desktop lets no program change its outputs";
    // The read-only case asks about display 99, which is not shown, and still expects
    // notImplemented: the desktop's refusal of changes is reported ahead of the unknown display.
    // Being overtaken once ends in success with an empty problem, as the second attempt is
    // applied.
    const Case cases[] = {
        {"a refresh rate the display does not list",
         [](auto&) {},
         20,
         {2, 1280, 720, 1280, 720, 59, 3},
         1001,
         0,
         "the display at DP-1 does not offer the mode 1280x720 at 59.00 Hz, so nothing was changed; choose one of the "
         "modes it lists"},
        {"a display that is not shown", [](auto&) {}, 99, listed, DisplayErrorCode::illegalArgument, 0, ""},
        {"a desktop that cannot be read",
         [](auto& fake) { fake.failReads(DisplayErrorCode::invalidConnection, "the connection is lost"); }, 20, listed,
         DisplayErrorCode::invalidConnection, 0, "the connection is lost"},
        {"a desktop that only describes its outputs", [&](auto& fake) { fake.setSnapshot(readOnly); }, 99, listed,
         DisplayErrorCode::notImplemented, 0, "this desktop lets no program change its outputs"},
        {"the desktop refuses", [&](auto& fake) { fake.scriptApplyResults({refused}); }, 20, listed, 1000, 1,
         "the desktop refused"},
        {"overtaken twice",
         [&](auto& fake) {
             // Both the first attempt and its repeat are overtaken, so the second result reaches
             // the caller. Two applies and no third show that the repeats are bounded.
             fake.scriptApplyResults({overtaken, overtaken});
         },
         20, listed, DisplayErrorCode::cannotComplete, 2, "the outputs changed meanwhile"},
        {"overtaken once, then applied", [&](auto& fake) { fake.scriptApplyResults({overtaken}); }, 20, listed, 0, 2,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fake and a platform of their own for each case, so that scripted results, failed reads
        // and recorded applies do not carry over.
        auto fake = std::make_shared<ulvo::test::FakeDisplayConfigurationBackend>();
        fake->setSnapshot(twoDisplays());
        SnapshotDisplayPlatform displays(fake);
        // What the last failure said is gone once the next change is tried.
        fake->scriptApplyResults({{DisplayErrorCode::failure, "an earlier failure", false}});
        // Leaves a problem text behind on purpose. Cases that expect an empty text then prove that
        // a new change clears the old one, even when it is refused without a reason.
        ASSERT_EQ(displays.setMode(20, listed), DisplayErrorCode::failure);
        ASSERT_EQ(displays.lastConfigurationProblem(), "an earlier failure");
        c.arrange(*fake);
        EXPECT_EQ(displays.setMode(c.display, c.mode), c.error);
        // The added 1 is the staged failure, since the fake records an attempt whether or not it
        // succeeds.
        EXPECT_EQ(fake->applied().size(), 1 + c.applies);
        EXPECT_EQ(displays.lastConfigurationProblem(), c.problem);
    }
}

// Number formatting that follows the locale would write 59,50 here. The message must read the same
// in every session.
TEST_F(SnapshotDisplayPlatformTest, ARefusedRateReadsWithAPointInASessionWithADecimalComma) {
    ulvo::test::CommaDecimalLocale comma;
    // The test needs a locale with a decimal comma to be in force; where there is none, it is
    // skipped with the reason instead of passing without having tested anything.
    if (!comma.isActive()) GTEST_SKIP() << comma.whyNot();
    EXPECT_EQ(platform.setMode(20, {2, 1280, 720, 1280, 720, 59.5, 3}), DisplayErrorCode::illegalArgument);
    EXPECT_EQ(platform.lastConfigurationProblem(),
              "the display at DP-1 does not offer the mode 1280x720 at 59.50 Hz, so nothing was changed; choose one "
              "of the modes it lists");
}

// Callers give origins relative to the main display's corner, while a desktop may measure its
// layout from elsewhere. The platform has to convert in both directions, and not convert when the
// desktop already uses the global space.
TEST_F(SnapshotDisplayPlatformTest, OriginsAreAskedInTheGlobalSpaceAndAppliedInTheDesktopsLayout) {
    // The main display's corner is not the layout's origin here.
    auto snapshot = twoDisplays();
    // The panel's corner moves to (100, 50), and the monitor starts at 100 + 1920 = 2020, so the
    // two still touch.
    snapshot.outputs[0].x = 100;
    snapshot.outputs[0].y = 50;
    snapshot.outputs[1].x = 2020;
    snapshot.outputs[1].y = 50;
    backend->setSnapshot(snapshot);
    listen();

    DisplayConfigurationRef configuration = 0;
    ASSERT_EQ(platform.beginConfiguration(&configuration), 0);
    // A display that is not shown is refused at once, and the configuration stays open for the
    // valid request that follows.
    EXPECT_EQ(platform.configureOrigin(configuration, 99, 0, 0), DisplayErrorCode::illegalArgument);
    ASSERT_EQ(platform.configureOrigin(configuration, 20, -1920, 300), 0);
    // Origins are only collected until the configuration is completed, so nothing has reached the
    // backend yet.
    EXPECT_TRUE(backend->applied().empty());
    ASSERT_EQ(platform.completeConfiguration(configuration, DisplayConfigureOption::permanently), 0);

    DesiredDisplayConfiguration expected;
    expected.outputs = {currentDesiredOutput(snapshot.outputs[1])};
    // The asked-for origin plus the main display's corner: -1920 + 100 = -1820, and 300 + 50 = 350
    // below. Reading the bounds back subtracts the corner again and gives the numbers that were
    // asked for.
    expected.outputs[0].x = -1820;
    expected.outputs[0].y = 350;
    expected.lifetime = DesiredConfigurationLifetime::permanent;
    EXPECT_THAT(backend->applied(), ElementsAre(expected));
    EXPECT_EQ(platform.bounds(20), (PlatformRect{-1920, 300, 1920, 1080}));
    EXPECT_THAT(notices,
                ElementsAre(SnapshotNotice{20, snapshotBegin}, SnapshotNotice{20, DisplayChange::moved | shape}));

    // A desktop that measures its layout from the main display's corner already.
    snapshot.layoutIsGlobal = true;
    backend->setSnapshot(snapshot);
    // The panel is still at (100, 50), but now that corner is not subtracted, so the monitor's
    // position is reported as the snapshot has it.
    EXPECT_EQ(platform.bounds(20), (PlatformRect{2020, 50, 1920, 1080}));
    ASSERT_EQ(platform.beginConfiguration(&configuration), 0);
    ASSERT_EQ(platform.configureOrigin(configuration, 20, -1920, 300), 0);
    ASSERT_EQ(platform.completeConfiguration(configuration, DisplayConfigureOption::permanently), 0);
    EXPECT_EQ(backend->applied().back().outputs[0].x, -1920);
    EXPECT_EQ(backend->applied().back().outputs[0].y, 300);
    EXPECT_EQ(platform.bounds(20), (PlatformRect{-1920, 300, 1920, 1080}));

    // For the session only, unless asked for permanently; a display gone by then is refused.
    ASSERT_EQ(platform.beginConfiguration(&configuration), 0);
    ASSERT_EQ(platform.configureOrigin(configuration, 20, 0, 1080), 0);
    ASSERT_EQ(platform.completeConfiguration(configuration, DisplayConfigureOption::forSession), 0);
    EXPECT_EQ(backend->applied().back().lifetime, DesiredConfigurationLifetime::session);
    ASSERT_EQ(platform.beginConfiguration(&configuration), 0);
    ASSERT_EQ(platform.configureOrigin(configuration, 20, 0, 0), 0);
    // The display was there when its origin was accepted and is gone before completion, so it has
    // to be looked up again at that point.
    auto gone = twoDisplays();
    gone.outputs.pop_back();
    backend->setSnapshot(gone);
    EXPECT_EQ(platform.completeConfiguration(configuration, DisplayConfigureOption::forSession),
              DisplayErrorCode::illegalArgument);
    // One apply for each of the three completed configurations; the refused one adds none.
    EXPECT_EQ(backend->applied().size(), 3u);
}

// When the desktop gives no account of its changes, the platform compares the snapshot it last saw
// with the present one. Each case alters the two-display desktop in one way and lists the notices
// that the comparison must yield.
TEST_F(SnapshotDisplayPlatformTest, NoticesTellWhatChangedBetweenTwoSnapshots) {
    struct Case {
        const char* name;
        std::function<void(DisplayConfigurationSnapshot&)> change;
        std::vector<SnapshotNotice> expected;
    };
    // Another monitor on the same port is told as removed and added in one notice; the panel's
    // case carries setMain as well, because display 10 is the main one. A renamed display gives no
    // notice at all.
    const Case cases[] = {
        {"moved", [](auto& s) { s.outputs[1].y = 200; }, {{20, snapshotBegin}, {20, DisplayChange::moved | shape}}},
        {"another mode",
         [](auto& s) { s.outputs[1].currentMode = 1; },
         {{20, snapshotBegin}, {20, DisplayChange::setMode | shape}}},
        {"another monitor on the same port",
         [](auto& s) { s.outputs[1].identity.edid = ulvo::platform::test::EdidBuilder{}.bytes(); },
         {{20, snapshotBegin}, {20, DisplayChange::removed | DisplayChange::added | shape}}},
        {"another monitor, told only by the desktop's words",
         [](auto& s) { s.outputs[0].identity.serial = "B2"; },
         {{10, snapshotBegin}, {10, DisplayChange::removed | DisplayChange::added | DisplayChange::setMain | shape}}},
        {"switched off",
         [](auto& s) { s.outputs[1].enabled = false; },
         {{20, snapshotBegin}, {20, DisplayChange::removed | shape}}},
        {"plugged in",
         [](auto& s) { s.outputs.push_back(snapshotTestOutput(30, "HDMI-A-1", -1920, 0)); },
         {{30, snapshotBegin}, {30, DisplayChange::added | shape}}},
        {"the primary changes, and with it the global space",
         [](auto& s) {
             // Neither output moves in the layout, but the global origin does. Display 20 goes
             // from 1920 to 0 and display 10 from 0 to -1920, so both count as moved. The new main
             // display is told first.
             s.outputs[0].primary = false;
             s.outputs[1].primary = true;
         },
         {{20, snapshotBegin},
          {10, snapshotBegin},
          {20, DisplayChange::moved | DisplayChange::setMain | shape},
          {10, DisplayChange::moved | DisplayChange::setMain | shape}}},
        {"only what notices do not tell", [](auto& s) { s.outputs[1].name = "Renamed"; }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto fake = std::make_shared<ulvo::test::FakeDisplayConfigurationBackend>();
        fake->setSnapshot(twoDisplays());
        // A new platform for each case, so the comparison starts from the unaltered desktop and
        // not from the case before.
        SnapshotDisplayPlatform displays(fake);
        std::vector<SnapshotNotice> seen;
        ASSERT_EQ(recordSnapshotNotices(displays, seen), 0);
        auto snapshot = twoDisplays();
        c.change(snapshot);
        fake->setSnapshot(snapshot);
        displays.checkForReconfiguration();
        EXPECT_THAT(seen, ElementsAreArray(c.expected));
        // Each change is told once.
        displays.checkForReconfiguration();
        // The first check made the new snapshot the one to compare with, so a second check of the
        // same state adds nothing.
        EXPECT_EQ(seen.size(), c.expected.size());
    }
}

// A generation number settles whether anything changed, and the desktop's own account, when it
// gives one, takes the place of the comparison of snapshots.
TEST_F(SnapshotDisplayPlatformTest, ADesktopThatCountsItsChangesIsBelievedAboutThem) {
    auto snapshot = twoDisplays();
    snapshot.generation = 5;
    backend->setSnapshot(snapshot);
    listen();

    // The same generation: nothing changed, whatever the snapshot looks like.
    snapshot.outputs[1].y = 300;
    backend->setSnapshot(snapshot);
    platform.checkForReconfiguration();
    EXPECT_TRUE(notices.empty());

    // A new generation and the desktop's own account: each reconfiguration told in turn.
    backend->tellReconfigurations(std::vector<DisplayReconfiguration>{
        {{20, DisplayChange::setMode}}, {}, {{10, DisplayChange::setMain}, {20, DisplayChange::setMain}}});
    // The monitor is still at y 300, which the account does not mention. No moved notice is
    // expected, so the snapshots are not compared on top of the account.
    snapshot.generation = 7;
    backend->setSnapshot(snapshot);
    platform.checkForReconfiguration();
    EXPECT_THAT(notices,
                ElementsAre(SnapshotNotice{20, snapshotBegin}, SnapshotNotice{20, DisplayChange::setMode},
                            SnapshotNotice{10, snapshotBegin}, SnapshotNotice{20, snapshotBegin},
                            SnapshotNotice{10, DisplayChange::setMain}, SnapshotNotice{20, DisplayChange::setMain}));

    // A new generation without an account: the snapshots are compared.
    notices.clear();
    backend->tellReconfigurations(std::nullopt);
    snapshot.generation = 8;
    // The comparison is with the snapshot of generation 7, where y was 300, so going back to 0
    // counts as a move. Had the platform still been comparing with generation 5, nothing would
    // seem to have changed.
    snapshot.outputs[1].y = 0;
    backend->setSnapshot(snapshot);
    platform.checkForReconfiguration();
    EXPECT_THAT(notices,
                ElementsAre(SnapshotNotice{20, snapshotBegin}, SnapshotNotice{20, DisplayChange::moved | shape}));
}

// The inner scope ends the platform's life while the fake lives on, so the fake can be asked
// afterwards whether it is still being watched.
TEST_F(SnapshotDisplayPlatformTest, TheDesktopsWatchDeliversChangesAndEndsWithThePlatform) {
    auto fake = std::make_shared<ulvo::test::FakeDisplayConfigurationBackend>();
    fake->setSnapshot(twoDisplays());
    {
        SnapshotDisplayPlatform displays(fake);
        std::vector<SnapshotNotice> seen;
        ASSERT_EQ(recordSnapshotNotices(displays, seen), 0);
        ASSERT_TRUE(displays.startReconfigurationWatcher());
        auto snapshot = twoDisplays();
        snapshot.outputs[1].x = 2000;
        fake->setSnapshot(snapshot);
        // The notices are checked straight after this call, with no explicit check for changes in
        // between, so the announcement itself has to deliver them.
        fake->announceChange();
        EXPECT_THAT(seen,
                    ElementsAre(SnapshotNotice{20, snapshotBegin}, SnapshotNotice{20, DisplayChange::moved | shape}));
        displays.stopReconfigurationWatcher();
        EXPECT_FALSE(fake->isWatching());
        // Starting again shows that a stopped watch can be resumed, and leaves one running for the
        // destructor to end.
        ASSERT_TRUE(displays.startReconfigurationWatcher());
        EXPECT_TRUE(fake->isWatching());
    }
    EXPECT_FALSE(fake->isWatching());
}

} // namespace
} // namespace ulvo::platform

namespace ulvo::platform {
namespace {

// A desktop that stores configurations apart from the session's (GNOME's monitors.xml), with a
// generation, as the keep of a change tried for the session needs.
DisplayConfigurationSnapshot storingDisplays() {
    auto snapshot = twoDisplays();
    snapshot.storesConfigurations = true;
    // Has to hold a value, as one of the cases below raises it by one to stand for another
    // program's change.
    snapshot.generation = 40;
    return snapshot;
}

// Has to match the monitor's second mode as the platform lists it, flags included; at scale 1 its
// points equal its pixels.
const DisplayMode keptTestMode{2, 1280, 720, 1280, 720, 60, displayModeValidFlag | displayModeSafeFlag};

// A mode switch is applied for the session first. Keeping it means a second, permanent apply,
// which is due only if the desktop stores configurations and still shows the one the switch left.
TEST_F(SnapshotDisplayPlatformTest, AChangeTriedForTheSessionIsKeptOnceAsItShowsAndOnlyIfNobodyChangedItSince) {
    struct Case {
        const char* name;
        DisplayConfigurationSnapshot snapshot;
        // Between the change and the keep.
        std::function<void(ulvo::test::FakeDisplayConfigurationBackend&)> meanwhile;
        // The lifetimes of every apply, the change's first.
        std::vector<DesiredConfigurationLifetime> applied;
    };
    using Lifetime = DesiredConfigurationLifetime;
    const Case cases[] = {
        {"kept as it shows", storingDisplays(), nullptr, {Lifetime::session, Lifetime::permanent}},
        {"a desktop that stores nothing has nothing to keep", twoDisplays(), nullptr, {Lifetime::session}},
        {"another program changed the configuration since: its change is its own",
         storingDisplays(),
         [](ulvo::test::FakeDisplayConfigurationBackend& desktop) {
             auto moved = desktop.readSnapshot().snapshot;
             moved.outputs[1].y = 200;
             // Moving the monitor is not enough here: the raised generation is what shows that the
             // desktop has changed since the switch.
             ++*moved.generation;
             desktop.setSnapshot(moved);
         },
         {Lifetime::session}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto desktop = std::make_shared<ulvo::test::FakeDisplayConfigurationBackend>();
        desktop->setSnapshot(c.snapshot);
        SnapshotDisplayPlatform displays{desktop};
        ASSERT_EQ(displays.setMode(20, keptTestMode), 0);
        // An empty function converts to false, so the cases given nullptr go straight on to the
        // keep.
        if (c.meanwhile) c.meanwhile(*desktop);
        // Success is expected even where there is nothing to keep; the recorded lifetimes below
        // tell whether anything was stored.
        EXPECT_EQ(displays.keepAppliedConfiguration(), 0);
        // Kept once: a second keep has nothing left.
        EXPECT_EQ(displays.keepAppliedConfiguration(), 0);
        std::vector<Lifetime> lifetimes;
        for (const auto& desired : desktop->applied()) lifetimes.push_back(desired.lifetime);
        EXPECT_EQ(lifetimes, c.applied);
    }

    // The keep names every display as it shows now, the switched mode included, based on the
    // generation the change left.
    backend->setSnapshot(storingDisplays());
    ASSERT_EQ(platform.setMode(20, keptTestMode), 0);
    // Read after the switch, so it holds both the new mode and the generation that the keep has to
    // be based on.
    const auto shown = backend->readSnapshot().snapshot;
    ASSERT_EQ(platform.keepAppliedConfiguration(), 0);
    DesiredDisplayConfiguration kept;
    kept.lifetime = DesiredConfigurationLifetime::permanent;
    kept.basedOnGeneration = shown.generation;
    // Both displays are named although the switch named only the monitor, because the whole
    // configuration is to be stored.
    kept.outputs = {currentDesiredOutput(shown.outputs[0]), currentDesiredOutput(shown.outputs[1])};
    ASSERT_EQ(backend->applied().size(), 2u);
    EXPECT_EQ(backend->applied().back(), kept);
    EXPECT_EQ(kept.outputs[1].mode, shown.outputs[1].modes[1]);

    // A configuration completed permanently is stored with everything shown: nothing to keep.
    DisplayConfigurationRef configuration = 0;
    // Another switch for the session, so that there is something to keep again before the
    // permanent configuration below settles it.
    ASSERT_EQ(platform.setMode(20, {1, 1920, 1080, 1920, 1080, 60,
                                    displayModeValidFlag | displayModeSafeFlag | displayModeDefaultFlag}),
              0);
    ASSERT_EQ(platform.beginConfiguration(&configuration), 0);
    ASSERT_EQ(platform.configureOrigin(configuration, 20, 0, 1080), 0);
    ASSERT_EQ(platform.completeConfiguration(configuration, DisplayConfigureOption::permanently), 0);
    const auto appliedBeforeKeep = backend->applied().size();
    EXPECT_EQ(platform.keepAppliedConfiguration(), 0);
    // A keep still pending from the switch would add an apply here.
    EXPECT_EQ(backend->applied().size(), appliedBeforeKeep);
}

// A refused keep must not be forgotten, or the user's change would last for the session alone with
// no way to ask again.
TEST_F(SnapshotDisplayPlatformTest, AKeepTheDesktopRefusesSaysWhyAndCanBeTriedAgain) {
    backend->setSnapshot(storingDisplays());
    ASSERT_EQ(platform.setMode(20, keptTestMode), 0);
    // Scripted after the switch has gone through, so the refusal meets the keep. It covers one
    // attempt, and the next one succeeds.
    backend->scriptApplyResults({{DisplayErrorCode::cannotComplete, "GNOME did not answer; try again", false}});
    EXPECT_EQ(platform.keepAppliedConfiguration(), DisplayErrorCode::cannotComplete);
    EXPECT_EQ(platform.lastConfigurationProblem(), "GNOME did not answer; try again");

    // Still to keep; once the desktop answers it is kept.
    EXPECT_EQ(platform.keepAppliedConfiguration(), 0);
    EXPECT_EQ(platform.lastConfigurationProblem(), "");
    // The switch, the refused keep and the keep that succeeded. The last two were both asked for
    // as permanent.
    ASSERT_EQ(backend->applied().size(), 3u);
    EXPECT_EQ(backend->applied()[1].lifetime, DesiredConfigurationLifetime::permanent);
    EXPECT_EQ(backend->applied()[2].lifetime, DesiredConfigurationLifetime::permanent);
    EXPECT_EQ(platform.keepAppliedConfiguration(), 0);
    // Once the keep has succeeded there is nothing left to store, so asking again reports success
    // without a fourth apply.
    EXPECT_EQ(backend->applied().size(), 3u);
}

} // namespace
} // namespace ulvo::platform
