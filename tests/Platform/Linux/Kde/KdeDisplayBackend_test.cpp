// The KDE backend, through the shared display list, against the tests' own compositor speaking
// KDE's output protocols: what it lists, a mode switch and a move from end to end, KDE's
// refusals, the primary KDE chooses, and the watch.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "Platform/Linux/Kde/KdeDisplayBackend.h"
#include "Platform/Linux/Wayland/WaylandCompositorProbe.h"
#include "Platform/Linux/Kde/KdeOutputConnection.h"
#include "Platform/Linux/Kde/KdeProblemTexts.h"
#include "Platform/Linux/Wayland/WaylandTestCompositor.h"
#include "Platform/Linux/EdidBuilder.h"
#include "Platform/PlatformErrors.h"
#include "Platform/Shared/SnapshotDisplayPlatform.h"
#include "Support/TempDir.h"

namespace ulvo::platform {
namespace {

using KdeCompositor = ulvo::test::WaylandTestCompositor;

// A monitor with three modes at the origin and, to its right, a second one with two, each with
// its EDID; KDE's order starts with the second.
std::vector<KdeCompositor::Head> kdeBackendDesk() {
    // The order of the returned list matters: the tests find this monitor as heads[0] and the
    // other as heads[1], in the compositor and in the requests it received.
    KdeCompositor::Head wide;
    wide.name = "DP-1";
    wide.make = "Ulvo";
    wide.model = "Reference 27";
    // Requests name a mode by its place in this list, so 1920x1080 is 1 and 1280x720 is 2. The
    // rate is given in thousandths of a hertz: 59951 is read back as 59.951.
    wide.modes = {{2560, 1440, 59951, true}, {1920, 1080, 60000, false}, {1280, 720, 60000, false}};
    // The product and serial set here come back as the display's model and serial number, which
    // shows that the EDID was read.
    test::EdidBuilder wideEdid;
    wideEdid.manufacturer = "ULV";
    wideEdid.product = 0x2701;
    wideEdid.serial = 4242;
    wideEdid.name = "Reference 27";
    wide.edid = wideEdid.bytes();
    KdeCompositor::Head side;
    side.name = "HDMI-A-1";
    side.make = "Other";
    side.model = "Side 19";
    side.modes = {{1920, 1080, 60000, true}, {1024, 768, 75029, false}};
    // Touches the right edge of the first monitor, 2560 wide at x 0. As KDE's primary is this one,
    // the display list puts the first monitor at 0 - 2560 = -2560.
    side.x = 2560;
    test::EdidBuilder sideEdid;
    sideEdid.manufacturer = "OTH";
    sideEdid.product = 0x1901;
    sideEdid.name = "Side 19";
    side.edid = sideEdid.bytes();
    return {wide, side};
}

// Holds a compositor, a backend connected to it and a display list on top of that backend. Tests
// call open() themselves, because the version of KDE's management differs between them.
class KdeDisplayBackendTest : public ::testing::Test {
protected:
    // Starts a compositor and connects a new backend and display list to it. 0 stands for a
    // compositor without KDE's management; 1 to 3 decide how a change of the primary can be sent.
    // A failed ASSERT in here leaves just this function, not the test that called it.
    void open(std::uint32_t managementVersion = 3) {
        // A socket of its own for each compositor: a socket file outlives the compositor.
        socketName = "kde-test-" + std::to_string(++opened);
        // With the wlroots management off and KDE's outputs on, changes can reach the compositor
        // through KDE's protocols alone.
        KdeCompositor::Features features;
        features.wlrootsOutputManagement = false;
        features.kdeOutputs = true;
        features.kdeManagementVersion = managementVersion;
        compositor = std::make_unique<KdeCompositor>(socket(), kdeBackendDesk(), features);
        ASSERT_TRUE(compositor->listening());
        // Set before the backend connects, so its first reading already has HDMI-A-1 as the
        // primary.
        compositor->setKdeOrder({"HDMI-A-1", "DP-1"});
        std::string error;
        // Nothing creates this sysfs directory, so an EDID can only have come from the compositor.
        backend = KdeDisplayBackend::open(socket(), dir / "no-sysfs", &error);
        ASSERT_TRUE(backend) << error;
        // The list works on the same backend object, so a test may use either and see the same
        // compositor.
        displays = std::make_shared<SnapshotDisplayPlatform>(backend);
    }

    // Follows socketName, so after another open() it leads to the newest compositor.
    std::string socket() const { return (dir / socketName).string(); }

    // The first mode of that width, or nullopt when the modes can't be listed or none fits. Both
    // monitors offer 1920, so the display has to be given as well.
    std::optional<DisplayMode> modeOfWidth(DisplayID display, std::int64_t width) {
        const auto modes = displays->allModes(display, false);
        if (!modes) return std::nullopt;
        const auto found = std::find_if(modes->begin(), modes->end(),
                                        [&](const DisplayMode& mode) { return mode.pixelWidth == width; });
        if (found == modes->end()) return std::nullopt;
        return *found;
    }

    // Declared first and so destroyed last: the display list, the backend and the compositor are
    // gone before the directory with their socket.
    ulvo::test::TempDir dir;
    int opened = 0;
    std::string socketName;
    std::unique_ptr<KdeCompositor> compositor;
    std::shared_ptr<KdeDisplayBackend> backend;
    std::shared_ptr<SnapshotDisplayPlatform> displays;
    // Made from the connector's name alone, so the id holds before open() and for each compositor
    // a test starts.
    const DisplayID wide = connectorDisplayID("DP-1");
    const DisplayID side = connectorDisplayID("HDMI-A-1");
};

TEST_F(KdeDisplayBackendTest, DevicesAreListedWithTheirEdidAndKdesPrimaryAsMain) {
    open();
    const auto list = displays->activeDisplayList();
    ASSERT_EQ(list.error, DisplayErrorCode::success);
    // The main display first: KDE's primary, not the one at the origin.
    EXPECT_EQ(list.displays, (std::vector<DisplayID>{side, wide}));
    EXPECT_TRUE(displays->isMain(side));
    EXPECT_FALSE(displays->isMain(wide));
    // The identity comes from the EDID KDE sent.
    EXPECT_EQ(displays->serialNumber(wide), 4242u);
    EXPECT_EQ(displays->modelNumber(wide), 0x2701u);
    EXPECT_EQ(displays->connectorName(wide), std::optional<std::string>("DP-1"));
    std::vector<std::string> names;
    for (const auto& screen : displays->screens()) names.push_back(screen.localizedName);
    EXPECT_EQ(names, (std::vector<std::string>{"Side 19", "Reference 27"}));
    const auto modes = displays->allModes(wide, false);
    ASSERT_TRUE(modes);
    ASSERT_EQ(modes->size(), 3u);
    EXPECT_EQ((*modes)[1].pixelWidth, 1920);
    EXPECT_DOUBLE_EQ((*modes)[0].refreshRate, 59.951);
    // Positions are measured from the main display's corner.
    EXPECT_EQ(displays->bounds(wide).x, -2560);
}

TEST_F(KdeDisplayBackendTest, AModeSwitchIsOneConfigurationThatKdeApplies) {
    open();
    const auto mode = modeOfWidth(wide, 1920);
    ASSERT_TRUE(mode);
    EXPECT_EQ(displays->setMode(wide, *mode), DisplayErrorCode::success);
    const auto requests = compositor->kdeRequests();
    // Asserted first, because the lines below index into the request.
    ASSERT_EQ(requests.size(), 1u);
    // Every device is named, each as it shall be; the order stays as KDE has it.
    ASSERT_EQ(requests[0].heads.size(), 2u);
    EXPECT_EQ(requests[0].heads[0].name, "DP-1");
    EXPECT_EQ(requests[0].heads[0].enabled, std::optional<bool>(true));
    EXPECT_EQ(requests[0].heads[0].mode, std::optional<std::size_t>(1));
    // The side monitor isn't being changed, yet it is sent with the mode it already shows.
    EXPECT_EQ(requests[0].heads[1].mode, std::optional<std::size_t>(0));
    // The position is in KDE's own coordinates, not measured from the main display. It stays at
    // 2560 although the wide monitor is now 1920 across: a mode switch moves no other monitor,
    // even if a gap of 640 is left.
    EXPECT_EQ(requests[0].heads[1].position, (std::optional<std::pair<std::int32_t, std::int32_t>>({2560, 0})));
    EXPECT_FALSE(requests[0].heads[0].priority);
    EXPECT_FALSE(requests[0].primary);
    // Looks at the compositor itself, so the switch is known to have happened there and not just
    // in the display list.
    EXPECT_EQ(compositor->heads()[0].currentMode, 1u);
    // Read back at once, as KDE now shows it.
    EXPECT_EQ(displays->currentMode(wide)->pixelWidth, 1920);
    EXPECT_EQ(compositor->kdeOrder(), (std::vector<std::string>{"HDMI-A-1", "DP-1"}));
}

TEST_F(KdeDisplayBackendTest, AMoveShiftsTheLayoutToStartAtTheOrigin) {
    open();
    // A move takes three steps: begin gives the handle, the origin is set on it, and complete
    // applies it.
    DisplayConfigurationRef configuration = 0;
    ASSERT_EQ(displays->beginConfiguration(&configuration), DisplayErrorCode::success);
    // The wide monitor to the right of the side one (in the global space, whose origin is the
    // side one's corner).
    ASSERT_EQ(displays->configureOrigin(configuration, wide, 1920, 0), DisplayErrorCode::success);
    ASSERT_EQ(displays->completeConfiguration(configuration, DisplayConfigureOption::forSession),
              DisplayErrorCode::success);
    // In the global space the wide monitor goes from -2560 to 1920, the width of the side one,
    // which stays at 0. In KDE's coordinates both change: the wide one from 0 to 1920, the side
    // one from 2560 to 0, so the leftmost starts at 0.
    const auto heads = compositor->heads();
    EXPECT_EQ(std::pair(heads[0].x, heads[0].y), std::pair(1920, 0));
    EXPECT_EQ(std::pair(heads[1].x, heads[1].y), std::pair(0, 0));
    EXPECT_TRUE(displays->isMain(side));
}

TEST_F(KdeDisplayBackendTest, ARefusalChangesNothingAndSaysWhatToDo) {
    open();
    // Has to come before the change, as it decides how the next configuration is answered.
    compositor->answerNext(KdeCompositor::Answer::failed);
    // A mode the monitor does offer, so the refusal comes from the compositor's answer and not
    // from a bad request.
    const auto mode = modeOfWidth(wide, 1280);
    ASSERT_TRUE(mode);
    EXPECT_EQ(displays->setMode(wide, *mode), DisplayErrorCode::failure);
    EXPECT_EQ(displays->lastConfigurationProblem(), KdeProblemTexts::configurationRefused);
    // The old mode is checked on both sides: the compositor still has mode 0, and the display list
    // still reports its width of 2560.
    EXPECT_EQ(compositor->heads()[0].currentMode, 0u);
    EXPECT_EQ(displays->currentMode(wide)->pixelWidth, 2560);
}

TEST_F(KdeDisplayBackendTest, AnotherPrimaryIsSentAsKdeTakesIt) {
    // Version 3 of KDE's management takes every device's priority, version 2 only the primary,
    // version 1 neither: there the change is refused and KDE's order stays.
    for (const std::uint32_t version : {3u, 2u, 1u}) {
        SCOPED_TRACE(version);
        open(version);
        // A failed ASSERT inside open() returns to this loop, which would then go on with a
        // backend that may be null.
        if (HasFatalFailure()) return;
        const auto reading = backend->readSnapshot();
        ASSERT_EQ(reading.error, DisplayErrorCode::success);
        DesiredDisplayConfiguration desired;
        for (const auto& output : reading.snapshot.outputs) {
            auto entry = currentDesiredOutput(output);
            // Written for both outputs, false as well as true: the entry copied from HDMI-A-1 says
            // it is the primary, and two would be left otherwise.
            entry.primary = output.connector == "DP-1";
            desired.outputs.push_back(entry);
        }
        const auto result = backend->apply(desired);
        const auto requests = compositor->kdeRequests();
        if (version == 1) {
            EXPECT_EQ(result.error, DisplayErrorCode::notImplemented);
            EXPECT_EQ(result.problem, KdeProblemTexts::orderNotOffered);
            // The refusal comes before anything is sent, so KDE never sees a change it could carry
            // out in part.
            EXPECT_TRUE(requests.empty());
            EXPECT_EQ(compositor->kdeOrder(), (std::vector<std::string>{"HDMI-A-1", "DP-1"}));
        } else {
            EXPECT_TRUE(result.applied()) << result.problem;
            ASSERT_EQ(requests.size(), 1u);
            if (version == 3) {
                // Priorities count from 1, the primary: DP-1 moves to the front and HDMI-A-1
                // follows as 2.
                EXPECT_EQ(requests[0].heads[0].priority, std::optional<std::uint32_t>(1));
                EXPECT_EQ(requests[0].heads[1].priority, std::optional<std::uint32_t>(2));
                EXPECT_FALSE(requests[0].primary);
            } else {
                // Here the primary is named by its connector, and no priorities go along.
                EXPECT_FALSE(requests[0].heads[0].priority);
                EXPECT_EQ(requests[0].primary, std::optional<std::string>("DP-1"));
            }
            EXPECT_EQ(compositor->kdeOrder(), (std::vector<std::string>{"DP-1", "HDMI-A-1"}));
            EXPECT_TRUE(displays->isMain(wide));
        }
        // Clients go before the compositor they are connected to. Left to the next open(), the
        // compositor would be replaced first, while the old backend was still connected to it.
        displays.reset();
        backend.reset();
        compositor.reset();
    }
}

TEST_F(KdeDisplayBackendTest, WithoutKdesManagementNothingChangesAndTheUserIsToldWhere) {
    open(0);
    // Listing needs only KDE's output devices, so both monitors still appear without the
    // management.
    EXPECT_EQ(displays->activeDisplayList().displays.size(), 2u);
    const auto mode = modeOfWidth(wide, 1920);
    ASSERT_TRUE(mode);
    EXPECT_EQ(displays->setMode(wide, *mode), DisplayErrorCode::notImplemented);
    EXPECT_EQ(displays->lastConfigurationProblem(), KdeProblemTexts::managementNotOffered);
    EXPECT_TRUE(compositor->kdeRequests().empty());
    EXPECT_FALSE(WaylandCompositorProbe(socket()).offers(KdeDisplayBackend::outputManagementInterface()));
}

TEST_F(KdeDisplayBackendTest, TheWatchTellsWhenKdesOrderChangesAndMainFollows) {
    open();
    EXPECT_TRUE(WaylandCompositorProbe(socket()).offers(KdeDisplayBackend::outputManagementInterface()));
    // The callback below uses these three by reference, and the mutex guards the counter because
    // the callback can come from another thread.
    std::mutex mutex;
    std::condition_variable told;
    int changes = 0;
    ASSERT_TRUE(backend->startWatching([&] {
        std::lock_guard lock(mutex);
        ++changes;
        told.notify_all();
    }));
    // Done after the watch has started, so it is a change the watch has to report.
    compositor->setKdeOrder({"DP-1", "HDMI-A-1"});
    {
        std::unique_lock lock(mutex);
        // Waiting on the counter also catches a change reported before the wait began. A timeout
        // of five seconds fails the test without leaving it, so stopWatching is still reached.
        EXPECT_TRUE(told.wait_for(lock, std::chrono::seconds(5), [&] { return changes > 0; }));
    }
    // Ends the watch while the mutex and the counter still exist, as a later callback would use
    // variables that are gone.
    backend->stopWatching();
    EXPECT_TRUE(displays->isMain(wide));
    EXPECT_EQ(displays->activeDisplayList().displays.front(), wide);
}

TEST_F(KdeDisplayBackendTest, ALostCompositorIsSaidInWords) {
    open();
    // Takes the compositor away under a backend that stays open, so the next reading meets a dead
    // connection.
    compositor.reset();
    const auto reading = backend->readSnapshot();
    EXPECT_EQ(reading.error, DisplayErrorCode::invalidConnection);
    EXPECT_EQ(reading.problem, KdeProblemTexts::connectionLost);
    // An empty configuration is enough here: the lost connection is reported, not success for
    // having nothing to change.
    const auto applied = backend->apply({});
    EXPECT_EQ(applied.error, DisplayErrorCode::invalidConnection);
}

} // namespace
} // namespace ulvo::platform
