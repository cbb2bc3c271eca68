/*
 * Checks, on screen states written out by hand, how RandR's outputs, CRTCs and modes turn into the
 * display list's view and how a wanted change turns into a plan for RandR. Each test starts from
 * arrangement() and alters its own copy. Reading goes through randrSnapshot() into the snapshot
 * functions or a display list. Changing goes through the display list first, which yields a
 * configuration or an error, and a configuration then goes to planRandRConfiguration() with the
 * same state. Two coordinate systems meet here: CRTCs and plans count from the root window's
 * corner, moves and bounds from the main display's.
 */
#include "Platform/Linux/X11/RandRLayout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "Platform/Shared/DisplayArrangement.h"
#include "Platform/PlatformErrors.h"
#include "Platform/Shared/SnapshotDisplayPlatform.h"
#include "Support/DisplayListChanges.h"
#include "Support/Fakes/FakeDisplayConfigurationBackend.h"

namespace ulvo::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;

// Values of an output's `connection`. A third one, 2 for unknown, is written as a bare number
// where it is tested.
constexpr int connected = 0;
constexpr int disconnected = 1;

// Three outputs: a laptop panel (eDP-1, 1920x1080 at 0,0), a monitor right of
// it (DP-1, 2560x1440 at 1920,0) and an unplugged HDMI-1.
RandRScreenState arrangement() {
    RandRScreenState state;
    // Each mode is its id, name, width, height, pixel clock in hertz, horizontal and vertical
    // totals, and flags. Mode 101 runs at 148'500'000 / (2200 * 1125) = 60 Hz.
    state.modes = {
        {101, "1920x1080", 1920, 1080, 148'500'000, 2200, 1125, 0},
        {102, "2560x1440", 2560, 1440, 241'500'000, 2720, 1481, 0},
        {103, "1280x720", 1280, 720, 74'250'000, 1650, 750, 0},
        {104, "1920x1080i", 1920, 1080, 74'250'000, 2200, 1125, randrInterlaceFlag},
    };
    // The fourth field is the output's CRTC, 0 for none. The mode lists matter to the tests: eDP-1
    // does not list 102, so switching it there must fail, and DP-1's order fixes the indices its
    // modes are checked at.
    state.outputs = {
        {11, "eDP-1", connected, 21, {101, 103}, 1, {}},
        {12, "DP-1", connected, 22, {102, 101, 103, 104}, 1, {}},
        {13, "HDMI-1", disconnected, 0, {}, 0, {}},
    };
    // Each CRTC is its id, x, y, width, height, mode, rotation and outputs. CRTC 23 is free, with
    // no mode and no outputs, until a test plugs a monitor into it.
    state.crtcs = {
        {21, 0, 0, 1920, 1080, 101, 1, {11}},
        {22, 1920, 0, 2560, 1440, 102, 1, {12}},
        {23, 0, 0, 0, 0, 0, 1, {}},
    };
    // The main display is deliberately not the one at the root origin, so root and global
    // positions differ by 1920 in x and a mix-up of the two shows in the results.
    state.primaryOutput = 12;
    // The two displays side by side: 1920 + 2560 wide, and as tall as the taller one.
    state.screenWidth = 4480;
    state.screenHeight = 1440;
    state.minimumScreenWidth = 320;
    state.minimumScreenHeight = 200;
    // The largest root window a plan may ask for; a layout that needs more is refused with
    // rangeCheck.
    state.maximumScreenWidth = 16384;
    state.maximumScreenHeight = 16384;
    return state;
}

// The display list over a desktop that shows `state`: what it asks RandR to do is recorded.
struct RandRDisplayList {
    // The body runs after both members are initialised, so the snapshot is set on the desktop that
    // `displays` was built on.
    explicit RandRDisplayList(const RandRScreenState& state) { desktop->setSnapshot(randrSnapshot(state)); }
    std::shared_ptr<ulvo::test::FakeDisplayConfigurationBackend> desktop =
        std::make_shared<ulvo::test::FakeDisplayConfigurationBackend>();
    // Must stay declared after `desktop`: members are initialised in order of declaration, and
    // this one is built from it.
    SnapshotDisplayPlatform displays{desktop};
};

// What RandR is asked to do when the display list makes a change on `state`: the plan for the
// configuration it applies, or the error that refused the change before that.
RandRPlanResult randrPlanOf(const RandRScreenState& state, const ulvo::test::DisplayListChange& change) {
    // An error from the display list is passed on as the result, so the planner never sees a
    // change that was already refused.
    if (const auto* error = std::get_if<std::int32_t>(&change)) return *error;
    return planRandRConfiguration(state, std::get<DesiredDisplayConfiguration>(change));
}

// Each move is a display and its new origin, counted from the main display's corner and not from
// the root window's.
RandRPlanResult planOriginMoves(const RandRScreenState& state, const std::vector<ConfiguredOrigin>& moves) {
    return randrPlanOf(state, ulvo::test::displayListOriginMoves(randrSnapshot(state), moves));
}

RandRPlanResult planModeSwitch(const RandRScreenState& state, std::uint32_t output, std::uint32_t mode) {
    RandRDisplayList list(state);
    // Only the number is filled in. It stays that way when the output does not list the mode, so
    // the request can still be made and its refusal checked.
    DisplayMode wanted{static_cast<std::int32_t>(mode), 0, 0, 0, 0, 0, 0};
    // An output that shows nothing has no mode list at all; the empty vector then makes the loop
    // do nothing. value_or returns by value, so the vector lives as long as the loop.
    for (const auto& listed : list.displays.allModes(output, true).value_or(std::vector<DisplayMode>{}))
        if (listed.modeNumber == static_cast<std::int32_t>(mode)) wanted = listed;
    return randrPlanOf(state, ulvo::test::displayListModeSwitch(randrSnapshot(state), output, wanted));
}

std::vector<DisplayArrangement> displayArrangement(const RandRScreenState& state) {
    return snapshotArrangement(randrSnapshot(state));
}

// The rate is the pixel clock over the product of the totals. Interlacing doubles it: 74'250'000 /
// (2200 * 1125) is 30 frames, thus 60 fields. Double scan counts each line twice, so 262 lines
// become 524. A missing clock or total must give 0 and not a division by zero.
TEST(RandRLayoutTest, ComputesRefreshRatesFromTheModeTiming) {
    const struct {
        const char* label;
        RandRMode mode;
        double hertz;
    } cases[] = {
        {"1080p60", {1, "", 1920, 1080, 148'500'000, 2200, 1125, 0}, 60.0},
        {"1440p59.95", {1, "", 2560, 1440, 241'500'000, 2720, 1481, 0}, 241'500'000.0 / (2720.0 * 1481.0)},
        {"interlaced fields", {1, "", 1920, 1080, 74'250'000, 2200, 1125, randrInterlaceFlag}, 60.0},
        {"double scan", {1, "", 320, 240, 12'587'500, 400, 262, randrDoubleScanFlag}, 12'587'500.0 / (400.0 * 524.0)},
        {"no timing", {1, "", 1280, 800, 0, 0, 0, 0}, 0.0},
        {"no totals", {1, "", 1280, 800, 60'000'000, 0, 800, 0}, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_DOUBLE_EQ(modeRefreshRate(c.mode), c.hertz);
    }
}

TEST(RandRLayoutTest, ListsActiveOutputsMainFirst) {
    auto state = arrangement();
    // The main display comes first although the state lists output 11 before 12.
    EXPECT_THAT(snapshotActiveDisplays(randrSnapshot(state)), ElementsAre(12, 11));
    EXPECT_EQ(mainOutput(state), 12u);

    // Without a primary output the one at the root origin is main.
    state.primaryOutput = 0;
    EXPECT_EQ(mainOutput(state), 11u);
    EXPECT_THAT(snapshotActiveDisplays(randrSnapshot(state)), ElementsAre(11, 12));

    // A primary output that shows nothing does not count.
    state.primaryOutput = 13;
    // Output 13 has no CRTC, so the choice falls back to the output at the root origin.
    EXPECT_EQ(mainOutput(state), 11u);

    // An unplugged output still holding its CRTC is not a display.
    state.outputs[1].connection = disconnected;
    // Output 12 keeps CRTC 22 here; its connection alone takes it off the list.
    EXPECT_THAT(snapshotActiveDisplays(randrSnapshot(state)), ElementsAre(11));

    // Nothing at the origin: the first active output.
    state = arrangement();
    state.primaryOutput = 0;
    state.crtcs[0].x = 2560;
    state.crtcs[1].x = 0;
    state.outputs[0].connection = 2; // unknown still counts
    // CRTC 22 still sits at 0, 0 but no output uses it now, so its position must not make anything
    // main.
    state.outputs[1].crtc = 0;
    EXPECT_EQ(mainOutput(state), 11u);
    EXPECT_THAT(snapshotActiveDisplays(randrSnapshot(state)), ElementsAre(11));
}

TEST(RandRLayoutTest, MeasuresBoundsFromTheMainDisplaysCorner) {
    const auto state = arrangement();
    EXPECT_EQ(snapshotGlobalBounds(randrSnapshot(state), 12), (PlatformRect{0, 0, 2560, 1440}));
    // The panel is at 0 in the root window and the main display at 1920, hence 0 - 1920.
    EXPECT_EQ(snapshotGlobalBounds(randrSnapshot(state), 11), (PlatformRect{-1920, 0, 1920, 1080}));
    // An output that shows nothing and an unknown number both give an empty rectangle.
    EXPECT_EQ(snapshotGlobalBounds(randrSnapshot(state), 13), PlatformRect{});
    EXPECT_EQ(snapshotGlobalBounds(randrSnapshot(state), 999), PlatformRect{});
}

TEST(RandRLayoutTest, DescribesModesInPixelsWithTheirFlags) {
    RandRDisplayList list(arrangement());
    auto& displays = list.displays;
    const auto modes = displays.allModes(12, true);
    ASSERT_TRUE(modes);
    ASSERT_EQ(modes->size(), 4u);
    EXPECT_EQ((*modes)[0], (DisplayMode{102, 2560, 1440, 2560, 1440, 241'500'000.0 / (2720.0 * 1481.0),
                                        displayModeValidFlag | displayModeSafeFlag | displayModeDefaultFlag}));
    EXPECT_EQ((*modes)[1].driverFlags, displayModeValidFlag | displayModeSafeFlag);
    EXPECT_EQ((*modes)[3].driverFlags, displayModeValidFlag | displayModeSafeFlag | displayModeInterlacedFlag);
    EXPECT_EQ(displays.currentMode(12), (*modes)[0]);
    EXPECT_EQ(displays.currentMode(11)->modeNumber, 101);
    // An output that shows nothing has no list, which is not the same as an empty one.
    EXPECT_EQ(displays.allModes(13, true), std::nullopt);
    EXPECT_EQ(displays.currentMode(13), std::nullopt);
}

TEST(RandRLayoutTest, DescribesEachOutputInTheDesktopsTerms) {
    auto state = arrangement();
    state.outputs[1].edid = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    // A CRTC may show a mode its output does not list.
    state.crtcs[0].mode = 102;
    const auto snapshot = randrSnapshot(state);
    ASSERT_EQ(snapshot.outputs.size(), 3u);
    const auto& panel = snapshot.outputs[0];
    EXPECT_EQ(panel.display, 11u);
    EXPECT_EQ(panel.connector, "eDP-1");
    EXPECT_TRUE(panel.builtin);
    EXPECT_FALSE(panel.primary);
    // The panel lists two modes, 101 and 103, so the unlisted mode its CRTC shows is appended at
    // index 2.
    ASSERT_EQ(panel.currentMode, 2u);
    EXPECT_EQ(panel.modes[2].number, 102);
    EXPECT_FALSE(panel.modes[2].listed);
    const auto& monitor = snapshot.outputs[1];
    EXPECT_FALSE(monitor.builtin);
    EXPECT_TRUE(monitor.primary);
    EXPECT_EQ(monitor.identity.edid, state.outputs[1].edid);
    // The snapshot keeps root window positions; counted from the main display's corner this would
    // be 0.
    EXPECT_EQ(monitor.x, 1920);
    const auto& unplugged = snapshot.outputs[2];
    EXPECT_FALSE(unplugged.enabled);
    EXPECT_EQ(unplugged.currentMode, std::nullopt);

    // The low four bits are the quarter turns 0 to 3, 16 mirrors in x and 32 in y. A mirrored
    // transform is 4 plus its turns, and a mirror in y equals one in x plus a half turn: 8 | 32 is
    // 3 + 2 turns, which is 1 after a full circle, so 5. Both mirrors together are a plain half
    // turn, 2.
    const struct {
        std::uint16_t rotation;
        std::int32_t transform;
    } rotations[] = {{1, 0},      {2, 1},      {4, 2},      {8, 3},          {1 | 16, 4},
                     {2 | 16, 5}, {1 | 32, 6}, {8 | 32, 5}, {1 | 16 | 32, 2}};
    for (const auto& r : rotations) EXPECT_EQ(randrTransform(r.rotation), r.transform) << r.rotation;
}

// A plan names just the CRTCs whose place or mode changes, then the root window's size. In the
// second case the panel at -2000 pushes everything right by 2000, so the monitor lands at 2000 and
// the width is 2000 + 2560 = 4560. In the third, the main display keeps its root position and the
// panel drops to 1080, for a height of 1080 + 1080 = 2160.
TEST(RandRLayoutTest, PlansOriginMovesWithinTheRootWindow) {
    const auto state = arrangement();
    // The panel goes below the monitor: the root window loses the strip that
    // nothing shows any more.
    EXPECT_EQ(planOriginMoves(state, {{11, 0, 1440}}),
              RandRPlanResult(RandRLayoutPlan{{{21, 0, 1440, 101}, {22, 0, 0, 102}}, 2560, 2520}));
    // The panel goes left of it again, further away: the arrangement shifts
    // so that the root window starts at 0, 0.
    EXPECT_EQ(planOriginMoves(state, {{11, -2000, 100}}),
              RandRPlanResult(RandRLayoutPlan{{{21, 0, 100, 101}, {22, 2000, 0, 102}}, 4560, 1440}));
    // Moving the main display up moves the others down in the global space.
    EXPECT_EQ(planOriginMoves(state, {{12, 0, -1080}}),
              RandRPlanResult(RandRLayoutPlan{{{21, 0, 1080, 101}}, 4480, 2160}));
    // Nothing moves: nothing to do.
    EXPECT_EQ(planOriginMoves(state, {{11, -1920, 0}}), RandRPlanResult(RandRLayoutPlan{{}, 4480, 1440}));
}

TEST(RandRLayoutTest, RefusesOriginMovesItCannotCarryOut) {
    const auto state = arrangement();
    EXPECT_EQ(planOriginMoves(state, {{13, 0, 0}}), RandRPlanResult(DisplayErrorCode::illegalArgument));
    EXPECT_EQ(planOriginMoves(state, {{999, 0, 0}}), RandRPlanResult(DisplayErrorCode::illegalArgument));
    // The panel would end at 20000 + 1920 = 21920, beyond the 16384 limit.
    EXPECT_EQ(planOriginMoves(state, {{11, 20000, 0}}), RandRPlanResult(DisplayErrorCode::rangeCheck));
    // From INT32_MIN to the monitor's right edge at 2560 is more than a 32-bit signed integer
    // holds, so the size must be worked out in a wider type to be refused properly.
    EXPECT_EQ(planOriginMoves(state, {{11, INT32_MIN, 0}}), RandRPlanResult(DisplayErrorCode::rangeCheck));
    auto nothingActive = state;
    nothingActive.outputs[0].crtc = nothingActive.outputs[1].crtc = 0;
    EXPECT_EQ(planOriginMoves(nothingActive, {{11, 0, 0}}), RandRPlanResult(DisplayErrorCode::illegalArgument));
}

TEST(RandRLayoutTest, PlansModeSwitchesInPlace) {
    auto state = arrangement();
    // The display keeps its corner and the root window shrinks to fit: 1920 + 1280 = 3200 wide,
    // with the panel's 1080 now the greater height.
    EXPECT_EQ(planModeSwitch(state, 12, 103), RandRPlanResult(RandRLayoutPlan{{{22, 1920, 0, 103}}, 3200, 1080}));
    EXPECT_EQ(planModeSwitch(state, 11, 102), RandRPlanResult(DisplayErrorCode::illegalArgument)) << "not listed";
    EXPECT_EQ(planModeSwitch(state, 13, 101), RandRPlanResult(DisplayErrorCode::illegalArgument)) << "inactive";

    // A display turned sideways takes the mode's size turned too.
    state.crtcs[1].rotation = 2;
    state.crtcs[1].width = 1440;
    state.crtcs[1].height = 2560;
    // Mode 101 turned is 1080 x 1920, so the root window becomes 1920 + 1080 = 3000 wide and 1920
    // high.
    EXPECT_EQ(planModeSwitch(state, 12, 101), RandRPlanResult(RandRLayoutPlan{{{22, 1920, 0, 101}}, 3000, 1920}));
}

TEST(RandRLayoutTest, TurnsArrangementChangesIntoNotices) {
    const auto state = arrangement();
    const auto before = displayArrangement(state);
    EXPECT_THAT(arrangementChanges(before, before), IsEmpty());

    auto moved = state;
    // The main display stays put, so the panel alone is reported.
    moved.crtcs[0].y = 1440;
    EXPECT_THAT(arrangementChanges(before, displayArrangement(moved)),
                ElementsAre(Pair(11, DisplayChange::moved | DisplayChange::desktopShapeChanged)));

    auto switched = state;
    switched.crtcs[1].mode = 101;
    switched.crtcs[1].width = 1920;
    switched.crtcs[1].height = 1080;
    EXPECT_THAT(arrangementChanges(before, displayArrangement(switched)),
                ElementsAre(Pair(12, DisplayChange::setMode | DisplayChange::desktopShapeChanged)));

    auto newMain = state;
    // Global positions count from the main display, so a new one moves both: the panel from -1920
    // to 0 and the monitor from 0 to 1920, with no CRTC touched.
    newMain.primaryOutput = 11;
    EXPECT_THAT(arrangementChanges(before, displayArrangement(newMain)),
                UnorderedElementsAre(
                    Pair(11, DisplayChange::moved | DisplayChange::setMain | DisplayChange::desktopShapeChanged),
                    Pair(12, DisplayChange::moved | DisplayChange::setMain | DisplayChange::desktopShapeChanged)));

    auto plugged = state;
    // Output and CRTC must name each other, and the output needs a CRTC to count as active.
    plugged.outputs[2] = {13, "HDMI-1", connected, 23, {103}, 1, {}};
    plugged.crtcs[2] = {23, 4480, 0, 1280, 720, 103, 1, {13}};
    auto unplugged = state;
    unplugged.outputs[0].connection = disconnected;
    EXPECT_THAT(arrangementChanges(before, displayArrangement(plugged)),
                ElementsAre(Pair(13, DisplayChange::added | DisplayChange::desktopShapeChanged)));
    EXPECT_THAT(arrangementChanges(before, displayArrangement(unplugged)),
                ElementsAre(Pair(11, DisplayChange::removed | DisplayChange::desktopShapeChanged)));

    // Another monitor's EDID on a port that stays on, as a kernel driver sets it: the same
    // number, place and mode, and yet a monitor that must be looked at afresh. The same EDID
    // read again is no change.
    auto withEdid = state;
    withEdid.outputs[1].edid = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x05, 0xE3};
    auto anotherEdid = withEdid;
    // One differing byte is enough to make it another monitor. The notice includes setMain because
    // output 12 is the main display.
    anotherEdid.outputs[1].edid.back() = 0xE4;
    EXPECT_THAT(arrangementChanges(displayArrangement(withEdid), displayArrangement(anotherEdid)),
                ElementsAre(Pair(12, DisplayChange::removed | DisplayChange::added | DisplayChange::setMain |
                                         DisplayChange::desktopShapeChanged)));
    EXPECT_THAT(arrangementChanges(displayArrangement(withEdid), displayArrangement(withEdid)), IsEmpty());
    EXPECT_THAT(arrangementChanges(before, displayArrangement(withEdid)),
                ElementsAre(Pair(12, DisplayChange::removed | DisplayChange::added | DisplayChange::setMain |
                                         DisplayChange::desktopShapeChanged)))
        << "an EDID where there was none is a monitor too";
    EXPECT_EQ(randrMonitorOfEdid({}), "");
    EXPECT_EQ(randrMonitorOfEdid(withEdid.outputs[1].edid), randrMonitorOfEdid(withEdid.outputs[1].edid));
}

} // namespace
} // namespace ulvo::platform
