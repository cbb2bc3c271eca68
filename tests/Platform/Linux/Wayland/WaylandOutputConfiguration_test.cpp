// The display stand-in against a compositor of the tests' own that offers the wlroots output
// manager: what it lists, a mode switch from end to end, and the compositor's refusals.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/Linux/Wayland/WaylandDisplayBackend.h"
#include "Platform/Linux/Wayland/WaylandLayout.h"
#include "Platform/Linux/Wayland/WaylandTestCompositor.h"
#include "Platform/PlatformErrors.h"
#include "Support/TempDir.h"

namespace ulvo::platform {
namespace {

using Compositor = ulvo::test::WaylandTestCompositor;

// A monitor with three modes at the origin and, to its right, a second one with two.
std::vector<Compositor::Head> twoMonitorDesk() {
    Compositor::Head wide;
    wide.name = "DP-1";
    wide.description = "Ulvo Reference 27 (DP-1)";
    wide.make = "Ulvo";
    wide.model = "Reference 27";
    wide.serialNumber = "R27-0001";
    wide.physicalWidthMillimetres = 597;
    wide.physicalHeightMillimetres = 336;
    wide.modes = {{2560, 1440, 59951, true}, {1920, 1080, 60000, false}, {1280, 720, 60000, false}};
    // Description, serial number and physical size are left unset here, so the reading test also
    // covers a head that has only some of these details.
    Compositor::Head side;
    side.name = "HDMI-A-1";
    side.make = "Other";
    side.model = "Side 19";
    side.modes = {{1920, 1080, 60000, true}, {1024, 768, 75029, false}};
    // The first monitor's first mode is 2560 wide, so this one starts at its right edge.
    side.x = 2560;
    return {wide, side};
}

// The mode `width` pixels wide of `display`, as the stand-in lists it.
std::optional<DisplayMode> waylandListedModeOfWidth(WaylandDisplayPlatform& displays, DisplayID display,
                                                    std::int64_t width) {
    // A display without a mode list and a width that is not found both give an empty result, so
    // callers assert on it before use. The width is enough to pick a mode because no monitor on
    // this desk has two modes of the same width.
    const auto modes = displays.allModes(display, false);
    if (!modes) return std::nullopt;
    const auto found =
        std::find_if(modes->begin(), modes->end(), [&](const DisplayMode& mode) { return mode.pixelWidth == width; });
    if (found == modes->end()) return std::nullopt;
    return *found;
}

class WaylandOutputConfigurationTest : public ::testing::Test {
protected:
    // The compositor has to be listening before the platform opens the same socket path, so the
    // order of these steps matters. The second path also lies in the temporary directory, which
    // keeps the machine's own display data out of the test.
    void SetUp() override {
        compositor = std::make_unique<Compositor>(dir / "wayland-test", twoMonitorDesk());
        ASSERT_TRUE(compositor->listening());
        std::string error;
        displays = WaylandDisplayPlatform::open((dir / "wayland-test").string(), dir / "no-sysfs", &error);
        ASSERT_TRUE(displays) << error;
    }

    // Reduces the requests to their kind, in order of arrival: true for an apply, false for a
    // test.
    static std::vector<bool> appliedFlags(const std::vector<Compositor::Request>& requests) {
        std::vector<bool> result;
        for (const auto& request : requests) result.push_back(request.apply);
        return result;
    }

    // Members are destroyed in reverse order, so the platform is released before the compositor it
    // talks to, and the directory holding the socket goes last.
    ulvo::test::TempDir dir;
    std::unique_ptr<Compositor> compositor;
    std::shared_ptr<WaylandDisplayPlatform> displays;
    // These names must match the connectors in the desk above, since the IDs are derived from
    // them.
    const DisplayID wide = waylandDisplayID("DP-1");
    const DisplayID side = waylandDisplayID("HDMI-A-1");
};

TEST_F(WaylandOutputConfigurationTest, EveryHeadIsReadAsTheCompositorDescribesIt) {
    const auto snapshot = displays->snapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_TRUE(snapshot->configurable);
    const auto expected = twoMonitorDesk();
    // Equal counts are asserted here, and again for the modes, because the loops index both sides
    // together.
    ASSERT_EQ(snapshot->heads.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        const auto& head = snapshot->heads[index];
        const auto& told = expected[index];
        SCOPED_TRACE(told.name);
        EXPECT_EQ(head.name, told.name);
        EXPECT_EQ(head.description, told.description);
        EXPECT_EQ(head.make, told.make);
        EXPECT_EQ(head.model, told.model);
        EXPECT_EQ(head.serialNumber, told.serialNumber);
        EXPECT_EQ(head.physicalWidthMillimetres, told.physicalWidthMillimetres);
        EXPECT_EQ(head.physicalHeightMillimetres, told.physicalHeightMillimetres);
        ASSERT_EQ(head.modes.size(), told.modes.size());
        for (std::size_t mode = 0; mode < told.modes.size(); ++mode) {
            EXPECT_EQ(head.modes[mode].width, told.modes[mode].width);
            EXPECT_EQ(head.modes[mode].height, told.modes[mode].height);
            EXPECT_EQ(head.modes[mode].refreshMillihertz, told.modes[mode].refreshMillihertz);
            EXPECT_EQ(head.modes[mode].preferred, told.modes[mode].preferred);
        }
        // The desk never sets a current mode, so this compares against the default the test
        // compositor's head starts with.
        EXPECT_EQ(head.currentMode, told.currentMode);
        EXPECT_EQ(head.x, told.x);
        EXPECT_EQ(head.y, told.y);
        EXPECT_TRUE(head.enabled);
    }
    EXPECT_EQ(displays->activeDisplayList().displays, (std::vector<DisplayID>{wide, side}));
    // The main display stands at the layout's origin, so global bounds equal the compositor's
    // positions here.
    EXPECT_EQ(displays->bounds(side), (PlatformRect{2560, 0, 1920, 1080}));
    const auto modes = displays->allModes(wide, false);
    ASSERT_TRUE(modes);
    EXPECT_EQ(modes->size(), 3u);
}

TEST_F(WaylandOutputConfigurationTest, AModeSwitchIsTestedThenAppliedAndReadBack) {
    // Picks 1024x768, index 1 in this monitor's list, while index 0 is the one showing.
    const auto small = waylandListedModeOfWidth(*displays, side, 1024);
    ASSERT_TRUE(small);
    ASSERT_EQ(displays->setMode(side, *small), DisplayErrorCode::success) << displays->lastConfigurationProblem();

    const auto requests = compositor->requests();
    EXPECT_EQ(appliedFlags(requests), (std::vector<bool>{false, true})) << "tested first, then applied";
    for (const auto& request : requests) {
        // The test request and the apply request must both carry the full layout, so the same
        // checks run on each.
        ASSERT_EQ(request.heads.size(), 2u) << "every head is named";
        for (const auto& head : request.heads) {
            SCOPED_TRACE(head.name);
            EXPECT_TRUE(head.enabled);
            EXPECT_FALSE(head.customMode) << "a listed mode is asked for as itself";
            // Only the switched monitor asks for index 1; the other repeats index 0, the mode it
            // already shows.
            EXPECT_EQ(head.mode,
                      head.name == "HDMI-A-1" ? std::optional<std::size_t>(1) : std::optional<std::size_t>(0));
            EXPECT_EQ(head.position, head.name == "HDMI-A-1" ? std::pair(2560, 0) : std::pair(0, 0));
            EXPECT_EQ(head.scale, 1.0);
            EXPECT_EQ(head.transform, 0);
        }
    }
    // Looks at the compositor's own state first, then at what the platform reports, so a platform
    // that merely remembered its request would not pass.
    EXPECT_EQ(compositor->heads()[1].currentMode, 1u);
    EXPECT_EQ(compositor->heads()[0].currentMode, 0u) << "the other monitor is left as it was";
    // Nothing waits between the switch and this check, so the platform must show the new mode as
    // soon as setMode has returned success.
    EXPECT_EQ(displays->currentMode(side), small);
    EXPECT_EQ(small->pixelHeight, 768);
    EXPECT_EQ(displays->bounds(side), (PlatformRect{2560, 0, 1024, 768}));
    EXPECT_EQ(displays->lastConfigurationProblem(), "");
}

// The compositor's refusals are failures with their reason, and nothing is applied; a
// configuration overtaken once is made again from the fresh state.
TEST_F(WaylandOutputConfigurationTest, RefusedAndCancelledConfigurationsAreFailuresWithTheirReason) {
    using Answer = Compositor::Answer;
    // The answers are used up one per request, tests and applies alike. With "cancelled once", the
    // first test is cancelled, the second test finds no queued answer and succeeds, and the apply
    // follows: false, false, true. A second cancellation ends the attempt, so there is no third
    // request.
    struct AnswerCase {
        const char* name;
        std::vector<Answer> answers;
        std::int32_t result;
        std::string problem;
        std::vector<bool> requests; // applied (true) or tested (false), in order
    };
    const AnswerCase cases[] = {
        {"the test fails", {Answer::failed}, DisplayErrorCode::failure, "refused", {false}},
        {"the apply fails", {Answer::succeeded, Answer::failed}, DisplayErrorCode::failure, "refused", {false, true}},
        {"cancelled twice",
         {Answer::cancelled, Answer::cancelled},
         DisplayErrorCode::cannotComplete,
         "changed while",
         {false, false}},
        {"cancelled once", {Answer::cancelled}, DisplayErrorCode::success, "", {false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own directory, compositor and platform, because recorded requests,
        // leftover answers and a switched mode would otherwise carry over. From the fixture only
        // the IDs and the directory are used.
        ulvo::test::TempDir caseDir;
        Compositor answering(caseDir / "wayland-test", twoMonitorDesk());
        ASSERT_TRUE(answering.listening());
        std::string error;
        const auto platform =
            WaylandDisplayPlatform::open((caseDir / "wayland-test").string(), dir / "no-sysfs", &error);
        ASSERT_TRUE(platform) << error;
        // All answers are queued beforehand, since setMode sends the test and the apply within one
        // call and leaves no chance to step in between.
        for (const auto answer : c.answers) answering.answerNext(answer);
        // The 1920 mode is the one showing at the start, so it is what a failed switch must leave
        // in place.
        const auto before = waylandListedModeOfWidth(*platform, side, 1920);
        const auto small = waylandListedModeOfWidth(*platform, side, 1024);
        ASSERT_TRUE(before && small);

        EXPECT_EQ(platform->setMode(side, *small), c.result);
        EXPECT_EQ(appliedFlags(answering.requests()), c.requests);
        // An empty text is a substring of every message, so a case that expects no problem needs
        // an exact comparison.
        if (c.problem.empty())
            EXPECT_EQ(platform->lastConfigurationProblem(), "");
        else
            EXPECT_THAT(platform->lastConfigurationProblem(), ::testing::HasSubstr(c.problem));
        // Only success may change the mode. In every other case both the compositor and the
        // platform must still show the first mode, even when the test passed and the apply was
        // refused.
        const bool switched = c.result == DisplayErrorCode::success;
        EXPECT_EQ(answering.heads()[1].currentMode, switched ? 1u : 0u);
        EXPECT_EQ(platform->currentMode(side), switched ? small : before);
    }
}

} // namespace
} // namespace ulvo::platform
