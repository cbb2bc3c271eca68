/*
 * Exercises the RandR display and gamma platforms against a real Xvfb server rather than a mock.
 * The fixture starts one server for the whole suite and opens a new connection to it for each
 * test, so whatever a test changes on the server is still there for the next one and has to be put
 * back. OtherClient makes changes over its own Xlib connection, and the tests then check what the
 * platforms report. Tests that kill or freeze a server start one of their own, leaving the shared
 * one usable.
 */
#include <nlohmann/json.hpp>

#include "Platform/Linux/X11/RandRDisplayBackend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <future>
#include <map>
#include <regex>
#include <signal.h>
#include <unistd.h>

#include "Foundation/ManualClock.h"
#include "Foundation/VirtualSleeper.h"
#include "Platform/Linux/LinuxI2CPlatform.h"
#include "Platform/Linux/LogindSystemWakePlatform.h"
#include "Platform/Linux/ProfileFolderChangePlatform.h"
#include "Platform/Linux/XdgAutostartService.h"
#include "Platform/Linux/X11/RandRGammaPlatform.h"
#include "Platform/Linux/X11/RandRWireProtocol.h"
#include "Platform/Linux/X11/X11GlobalHotKeyPlatform.h"
#include "Platform/Linux/X11/X11MediaKeyPlatform.h"
#include "Platform/PlatformServices.h"
#include "Platform/Linux/EdidBuilder.h"
#include "Support/TempDir.h"
#include "Support/XvfbKeyboardServer.h"

// Xlib only to change the server's configuration behind the stand-in's back,
// as another program would; it comes last because of its macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace ulvo::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

using XvfbServer = ulvo::test::XvfbKeyboardServer;

// A private Xvfb with a 1280x800 screen (one RandR output, "screen", with one CRTC); the caller
// owns it. `display` names the display to take; by default Xvfb picks a free one.
XvfbServer* startRandRXvfb(std::string* problem, const std::string& display = {}) {
    // release() hands the bare pointer to the caller, who must delete it or put it in a smart
    // pointer. A failed start gives null and leaves the reason in `problem`, which the callers use
    // as their skip or failure text.
    return XvfbServer::start(problem, display, "1280x800x24").release();
}

// Another X client that changes the configuration.
class OtherClient {
public:
    // XOpenDisplay returns null when the server can't be reached, and the constructor doesn't
    // throw, so a test must assert connected() before it calls the methods below, which use
    // display_ unchecked.
    explicit OtherClient(const std::string& name) : display_(XOpenDisplay(name.c_str())) {}
    ~OtherClient() {
        if (display_) XCloseDisplay(display_);
    }
    bool connected() const { return display_ != nullptr; }

    // Adds a mode to the only output and returns its id.
    std::uint32_t addMode(unsigned width, unsigned height, unsigned long dotClock, unsigned hTotal, unsigned vTotal,
                          std::string name) {
        // The braces zero the fields that are not set here, such as the sync positions and the
        // mode flags. `name` is taken by value because XRRModeInfo wants a pointer to mutable
        // characters; it has to live until XRRCreateMode has been called.
        XRRModeInfo info{};
        info.width = width;
        info.height = height;
        info.dotClock = dotClock;
        info.hTotal = hTotal;
        info.vTotal = vTotal;
        info.name = name.data();
        info.nameLength = static_cast<unsigned>(name.size());
        const Window root = DefaultRootWindow(display_);
        const RRMode mode = XRRCreateMode(display_, root, &info);
        // The resources are fetched again in each method, because their ids and timestamps
        // describe the configuration at the time of the call. Xlib allocates them, so they are
        // freed here.
        XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display_, root);
        XRRAddOutputMode(display_, resources->outputs[0], mode);
        XRRFreeScreenResources(resources);
        // Xlib buffers its requests. Without this round trip the test could query through its own
        // connection before the server has seen the new mode.
        XSync(display_, False);
        return static_cast<std::uint32_t>(mode);
    }

    // Shows `mode` on the only CRTC, fitting the screen to it.
    bool showMode(std::uint32_t mode, int width, int height) {
        const Window root = DefaultRootWindow(display_);
        XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display_, root);
        XRRCrtcInfo* crtc = XRRGetCrtcInfo(display_, resources, resources->crtcs[0]);
        // The largest screen first, so the CRTC fits whatever it showed before.
        int minimumWidth = 0, minimumHeight = 0, maximumWidth = 0, maximumHeight = 0;
        // Just the maximum is used; the call has no form that leaves the minimum out.
        XRRGetScreenSizeRange(display_, root, &minimumWidth, &minimumHeight, &maximumWidth, &maximumHeight);
        // The last two arguments are the size in millimetres. Dividing pixels by 4 gives a
        // plausible density: 1280x800 becomes 320x200 mm, about 102 dpi.
        XRRSetScreenSize(display_, root, maximumWidth, maximumHeight, maximumWidth / 4, maximumHeight / 4);
        // The CRTC keeps its rotation and outputs, so the mode is what changes. This must come
        // between the two resizes: RandR refuses a CRTC that reaches beyond the screen, and a
        // screen too small for a CRTC that is on.
        const Status status = XRRSetCrtcConfig(display_, resources, resources->crtcs[0], CurrentTime, 0, 0, mode,
                                               crtc->rotation, crtc->outputs, crtc->noutput);
        XRRSetScreenSize(display_, root, width, height, width / 4, height / 4);
        XRRFreeCrtcInfo(crtc);
        XRRFreeScreenResources(resources);
        XSync(display_, False);
        // The result is that of the CRTC change alone, saved before the later calls. The screen
        // resizes have no status to return.
        return status == RRSetConfigSuccess;
    }

    // Sets the only output's "EDID" property, as a kernel driver does with what the monitor
    // sent; empty bytes remove it.
    void setEdid(const std::vector<std::uint8_t>& edid) {
        const Window root = DefaultRootWindow(display_);
        XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display_, root);
        // False makes the server create the atom if no client has interned the name yet, so the
        // property can be set on a server that never had one.
        const Atom property = XInternAtom(display_, RR_PROPERTY_RANDR_EDID, False);
        if (edid.empty())
            XRRDeleteOutputProperty(display_, resources->outputs[0], property);
        else
            XRRChangeOutputProperty(display_, resources->outputs[0], property, XA_INTEGER, 8, PropModeReplace,
                                    edid.data(), static_cast<int>(edid.size()));
        XRRFreeScreenResources(resources);
        // Makes sure the server has applied the property before the test asks for it over the
        // other connection.
        XSync(display_, False);
    }

private:
    Display* display_;
};

// Gives each test a connection, a display platform on it and the id of the single display. Tests
// may assume 1280x800 and no EDID at the start, which holds as long as those that change either
// restore it before they end.
class RandRXvfbTest : public ::testing::Test {
protected:
    // A failed start is kept in `problem` instead of being reported here; SetUp then skips each
    // test with that text, so a machine without a usable Xvfb shows skips, not failures.
    static void SetUpTestSuite() { server = startRandRXvfb(&problem); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        // Both the skip and the fatal assertions below return from SetUp, and GoogleTest then
        // doesn't run the test body, so the bodies use the members unchecked.
        if (!server) GTEST_SKIP() << problem;
        std::string error;
        connection = RandRConnection::open(server->display(), &error);
        ASSERT_TRUE(connection) << error;
        // The platform shares ownership of the connection, so a test can build a gamma platform on
        // the same one or use it directly.
        displays = std::make_unique<RandRDisplayPlatform>(connection);
        const auto list = displays->activeDisplayList();
        ASSERT_EQ(list.error, DisplayErrorCode::success);
        ASSERT_EQ(list.displays.size(), 1u);
        screen = list.displays[0];
    }

    // Shared by the tests of the suite and owned by it: created in SetUpTestSuite, deleted and
    // reset to null in TearDownTestSuite.
    static inline XvfbServer* server = nullptr;
    static inline std::string problem;
    std::shared_ptr<RandRConnection> connection;
    std::unique_ptr<RandRDisplayPlatform> displays;
    DisplayID screen = 0;
};

// Pins down what is reported for a display with no EDID and no mode timing, where the identity
// numbers and the refresh rate fall back to zero, and what each query gives for an unknown id.
TEST_F(RandRXvfbTest, DescribesTheScreenAsOneDisplay) {
    EXPECT_TRUE(displays->isMain(screen));
    EXPECT_FALSE(displays->isBuiltin(screen));
    EXPECT_EQ(displays->bounds(screen), (PlatformRect{0, 0, 1280, 800}));
    // Xvfb gives its output no EDID.
    EXPECT_EQ(displays->vendorNumber(screen), 0u);
    EXPECT_EQ(displays->modelNumber(screen), 0u);
    EXPECT_EQ(displays->serialNumber(screen), 0u);
    EXPECT_EQ(displays->colorSpaceName(screen), "sRGB");

    const auto uuid = displays->displayUUID(screen);
    ASSERT_TRUE(uuid);
    // Upper-case hexadecimal in groups of 8-4-4-4-12, matched against the whole string, so braces
    // or lower-case letters would fail.
    EXPECT_TRUE(std::regex_match(*uuid, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")));
    EXPECT_EQ(displays->displayUUID(screen), uuid) << "stable";

    const auto mode = displays->currentMode(screen);
    ASSERT_TRUE(mode);
    // Width in pixels and width in points agree: no scaling is reported for this screen.
    EXPECT_EQ(mode->pixelWidth, 1280);
    EXPECT_EQ(mode->width, 1280);
    EXPECT_EQ(mode->pixelHeight, 800);
    EXPECT_EQ(mode->refreshRate, 0.0) << "Xvfb's mode has no timing";
    const auto modes = displays->allModes(screen, true);
    ASSERT_TRUE(modes);
    // Compares whole modes, so the current mode has to be built exactly as its entry in the list
    // is, refresh rate included.
    EXPECT_THAT(*modes, ::testing::Contains(*mode));

    const auto screens = displays->screens();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].screenNumber, screen);
    EXPECT_EQ(screens[0].localizedName, "screen");
    EXPECT_EQ(screens[0].frame, (PlatformRect{0, 0, 1280, 800}));
    EXPECT_EQ(screens[0].maximumExtendedDynamicRangeColorComponentValue, 1.0);

    const auto cursor = displays->cursorLocation();
    ASSERT_TRUE(cursor);
    EXPECT_TRUE((PlatformRect{0, 0, 1280, 800}).contains(*cursor));

    // A number that is no display.
    EXPECT_FALSE(displays->isMain(screen + 1000));
    // An unknown id gives a neutral value, not an error: an empty rectangle here, no value for the
    // optional answers below.
    EXPECT_EQ(displays->bounds(screen + 1000), PlatformRect{});
    EXPECT_EQ(displays->displayUUID(screen + 1000), std::nullopt);
    EXPECT_EQ(displays->allModes(screen + 1000, true), std::nullopt);
    EXPECT_EQ(displays->connection(screen + 1000), std::nullopt);
}

// Checks that gamma tables survive the trip to the server and back, are resampled when the lengths
// differ, and stay as they were when the arguments are refused.
TEST_F(RandRXvfbTest, LoadsAndReadsBackGammaTables) {
    RandRGammaPlatform gamma(connection);
    ASSERT_EQ(gamma.gammaTableCapacity(screen), 256u);

    std::vector<float> red(256), green(256), blue(256);
    for (int i = 0; i < 256; ++i) {
        // Each channel gets a different curve: a 2.2 power, a falling line and a line ending at
        // 0.5. Swapped channels or a reversed table would therefore show up.
        red[i] = std::pow(i / 255.0f, 2.2f);
        green[i] = 1.0f - i / 255.0f;
        blue[i] = 0.5f * i / 255.0f;
    }
    ASSERT_EQ(gamma.setTransferTables(screen, red, green, blue), DisplayErrorCode::success);
    const auto back = gamma.getTransferTables(screen, 256);
    ASSERT_EQ(back.error, DisplayErrorCode::success);
    ASSERT_EQ(back.sampleCount, 256u);
    for (int i = 0; i < 256; ++i) {
        // The hardware ramp holds 16-bit values, so a float comes back rounded. One step is
        // 1/65535, about 0.000015, and rounding to the nearest step stays within it.
        EXPECT_NEAR(back.tables.red[i], red[i], 1.0 / 65535) << i;
        EXPECT_NEAR(back.tables.green[i], green[i], 1.0 / 65535) << i;
        EXPECT_NEAR(back.tables.blue[i], blue[i], 1.0 / 65535) << i;
    }
    // Fewer entries when asked for fewer.
    const auto coarse = gamma.getTransferTables(screen, 3);
    ASSERT_EQ(coarse.sampleCount, 3u);
    // The three samples span the whole table, so the first and the last are its ends: the falling
    // green line reads 1 at index 0 and 0 at index 2.
    EXPECT_NEAR(coarse.tables.green[0], 1.0, 1e-4);
    EXPECT_NEAR(coarse.tables.green[2], 0.0, 1e-4);

    // Tables of another length are fitted to the hardware.
    const float two[] = {0.0f, 0.5f};
    ASSERT_EQ(gamma.setTransferTables(screen, two, two, two), DisplayErrorCode::success);
    // The two entries are stretched over all 256, so the last hardware entry gets the last value
    // given, 0.5.
    EXPECT_NEAR(gamma.getTransferTables(screen, 256).tables.red[255], 0.5, 1e-4);

    gamma.restoreCalibratedColour();
    const auto restored = gamma.getTransferTables(screen, 256);
    ASSERT_EQ(restored.error, DisplayErrorCode::success);
    // Restoring gives the straight line i/255. Steps of 51 sample it at 0, 0.2, 0.4, 0.6, 0.8 and
    // 1; the table loaded just before would stop at 0.5.
    for (int i = 0; i < 256; i += 51) EXPECT_NEAR(restored.tables.blue[i], i / 255.0, 1e-4) << i;

    // Refused without touching the tables.
    const float one[] = {0.5f};
    const float bad[] = {0.0f, std::nanf("")};
    // The refusals in order: a table of a single entry, one that holds a NaN, channels of unequal
    // length, an unknown display, and a request for zero samples.
    EXPECT_EQ(gamma.setTransferTables(screen, one, one, one), DisplayErrorCode::illegalArgument);
    EXPECT_EQ(gamma.setTransferTables(screen, bad, bad, bad), DisplayErrorCode::illegalArgument);
    EXPECT_EQ(gamma.setTransferTables(screen, two, two, one), DisplayErrorCode::illegalArgument);
    EXPECT_EQ(gamma.setTransferTables(screen + 1000, two, two, two), DisplayErrorCode::illegalArgument);
    EXPECT_EQ(gamma.getTransferTables(screen, 0).error, DisplayErrorCode::illegalArgument);
    EXPECT_EQ(gamma.getTransferTables(screen + 1000, 256).error, DisplayErrorCode::illegalArgument);
    EXPECT_EQ(gamma.gammaTableCapacity(screen + 1000), 0u);
    // The last entry is still the restored 1.0. Had one of the refused calls loaded its table,
    // this would not read 1.0, since `two` and `one` both end at 0.5.
    EXPECT_NEAR(gamma.getTransferTables(screen, 256).tables.blue[255], 1.0, 1e-4);
}

// Follows a mode change through both routes, the platform's own setMode and another client's
// change, and expects the same pair of notices from each: one before the change and one describing
// it.
TEST_F(RandRXvfbTest, SwitchesModesAndReportsTheReconfiguration) {
    OtherClient other(server->display());
    ASSERT_TRUE(other.connected());
    const auto original = *displays->currentMode(screen);
    const auto added = other.addMode(1024, 768, 65'000'000, 1344, 806, "1024x768_ulvo_test");
    const auto modes = *displays->allModes(screen, true);
    // RandR's mode id doubles as the mode number, but DisplayMode stores it signed, hence the
    // cast.
    const auto smaller = std::find_if(modes.begin(), modes.end(), [&](const DisplayMode& mode) {
        return mode.modeNumber == static_cast<std::int32_t>(added);
    });
    ASSERT_NE(smaller, modes.end());
    // The refresh rate is the dot clock divided by the total pixels of a frame, blanking included:
    // 65,000,000 / (1344 * 806) is about 60.004 Hz.
    EXPECT_NEAR(smaller->refreshRate, 65'000'000.0 / (1344.0 * 806.0), 1e-9);

    std::vector<std::pair<DisplayID, DisplayChangeFlags>> notices;
    // The callback refers to a local vector, so it has to be removed before the test returns; that
    // happens at the end.
    const auto registration = displays->registerReconfigurationCallback(
        [&](DisplayID display, DisplayChangeFlags flags) { notices.emplace_back(display, flags); });
    ASSERT_EQ(registration.error, DisplayErrorCode::success);

    // Through the stand-in: the notices come before the call returns.
    ASSERT_EQ(displays->setMode(screen, *smaller), DisplayErrorCode::success);
    // ElementsAre fixes order and number, so a third notice would fail as well. Going from
    // 1280x800 to 1024x768 changes the desktop's size too, hence the second flag.
    EXPECT_THAT(notices, ElementsAre(Pair(screen, DisplayChange::beginConfiguration),
                                     Pair(screen, DisplayChange::setMode | DisplayChange::desktopShapeChanged)));
    EXPECT_EQ(displays->bounds(screen), (PlatformRect{0, 0, 1024, 768}));
    EXPECT_EQ(displays->currentMode(screen), *smaller);

    // A mode that is not one of the display's is refused and changes nothing.
    auto unknown = *smaller;
    // The mode number stays valid and just the rate is altered, from about 60 to 75. The refusal
    // shows that setMode compares more than the number.
    unknown.refreshRate = 75;
    notices.clear();
    EXPECT_EQ(displays->setMode(screen, unknown), DisplayErrorCode::illegalArgument);
    EXPECT_EQ(displays->setMode(screen + 1000, *smaller), DisplayErrorCode::illegalArgument);
    // Not even a beginConfiguration notice may go out for a refused call, since no closing notice
    // would follow it.
    EXPECT_TRUE(notices.empty());

    // By another client: seen on the next check, and by the watcher.
    std::mutex mutex;
    std::condition_variable seen;
    std::vector<DisplayChangeFlags> watched;
    const auto watcherRegistration =
        displays->registerReconfigurationCallback([&](DisplayID, DisplayChangeFlags flags) {
            // The test waits for these notices while the watcher delivers them, so the vector is
            // touched under the mutex on both sides.
            std::lock_guard lock(mutex);
            watched.push_back(flags);
            seen.notify_all();
        });
    ASSERT_TRUE(displays->startReconfigurationWatcher());
    // Also puts the shared server back to 1280x800 for the tests that follow.
    ASSERT_TRUE(other.showMode(static_cast<std::uint32_t>(original.modeNumber), 1280, 800));
    {
        std::unique_lock lock(mutex);
        // The predicate is checked before the first wait, so notices that arrived before this line
        // are not missed. The 20 s are an upper limit for a slow machine; normally the wait ends
        // with the second notice.
        ASSERT_TRUE(seen.wait_for(lock, std::chrono::seconds(20), [&] { return watched.size() >= 2; }));
        EXPECT_EQ(watched[0], DisplayChange::beginConfiguration);
        EXPECT_EQ(watched[1], DisplayChange::setMode | DisplayChange::desktopShapeChanged);
    }
    displays->stopReconfigurationWatcher();
    // With the watcher stopped, the check is made directly from the test, and the platform must
    // then report the original mode.
    displays->checkForReconfiguration();
    EXPECT_EQ(displays->currentMode(screen), original);
    EXPECT_EQ(displays->removeReconfigurationCallback(registration.token), DisplayErrorCode::success);
    EXPECT_EQ(displays->removeReconfigurationCallback(watcherRegistration.token), DisplayErrorCode::success);
    // A token is good for one removal; the second try is an error, not a silent success.
    EXPECT_EQ(displays->removeReconfigurationCallback(registration.token), DisplayErrorCode::illegalArgument);
}

// The last snapshot is answered from while the server reports no change; whatever another program
// changes is in the very next answer, without a watch running: a mode, the screen's size, and a
// monitor's EDID that changes on a port that stays on (no mode or CRTC changes with it).
TEST_F(RandRXvfbTest, WhatAnotherProgramChangesIsInTheVeryNextAnswer) {
    // Nothing here calls checkForReconfiguration or starts the watcher, so each query has to
    // notice the change by itself.
    OtherClient other(server->display());
    ASSERT_TRUE(other.connected());
    const auto original = *displays->currentMode(screen);
    // The first query fills the snapshot and the second may be answered from it; both must agree.
    EXPECT_EQ(displays->currentMode(screen), original) << "asked twice, unchanged";

    const auto added = other.addMode(1152, 720, 60'000'000, 1400, 740, "1152x720_ulvo_kept");
    const auto modes = *displays->allModes(screen, true);
    const auto smaller = std::find_if(modes.begin(), modes.end(), [&](const DisplayMode& mode) {
        return mode.modeNumber == static_cast<std::int32_t>(added);
    });
    ASSERT_NE(smaller, modes.end()) << "a mode added to the output is listed at once";
    // Adding a mode to the output's list doesn't show it, so the bounds stay as they were until
    // showMode.
    EXPECT_EQ(displays->bounds(screen), (PlatformRect{0, 0, 1280, 800}));
    ASSERT_TRUE(other.showMode(added, 1152, 720));
    EXPECT_EQ(displays->currentMode(screen), *smaller);
    EXPECT_EQ(displays->bounds(screen), (PlatformRect{0, 0, 1152, 720}));
    ASSERT_TRUE(other.showMode(static_cast<std::uint32_t>(original.modeNumber), 1280, 800));
    EXPECT_EQ(displays->currentMode(screen), original);
    EXPECT_EQ(displays->bounds(screen), (PlatformRect{0, 0, 1280, 800}));

    test::EdidBuilder monitor;
    monitor.manufacturer = "SAM";
    monitor.product = 0x7123;
    monitor.name = "Kept Test 27";
    // Asked before the EDID is set, so that a snapshot without a monitor exists and a stale answer
    // would be noticed below.
    EXPECT_EQ(displays->vendorNumber(screen), 0u);
    other.setEdid(monitor.bytes());
    const auto withMonitor = displays->connection(screen);
    // The EDID is taken away before the assertions. A fatal one returns at once and would
    // otherwise leave the monitor on the shared server for later tests.
    other.setEdid({});
    ASSERT_TRUE(withMonitor);
    EXPECT_EQ(withMonitor->edid, monitor.bytes());
    EXPECT_EQ(displays->vendorNumber(screen), 0u) << "the EDID removed again";
    other.setEdid(monitor.bytes());
    // The same change is seen through another query: the product number set in the builder comes
    // back as the model number.
    EXPECT_EQ(displays->modelNumber(screen), 0x7123u);
    const auto screens = displays->screens();
    other.setEdid({});
    ASSERT_EQ(screens.size(), 1u);
    // With an EDID the name comes from the monitor; once that is removed, the name falls back to
    // the RandR output's, "screen".
    EXPECT_EQ(screens[0].localizedName, "Kept Test 27");
    EXPECT_EQ(displays->screens().at(0).localizedName, "screen");
}

// Covers the life of a configuration reference: begin issues it, and complete or cancel uses it
// up, after which it is refused.
TEST_F(RandRXvfbTest, CollectsOriginChangesIntoOneConfiguration) {
    DisplayConfigurationRef configuration = 0;
    ASSERT_EQ(displays->beginConfiguration(&configuration), DisplayErrorCode::success);
    // A bad display is refused for this one call; the configuration stays open and can still be
    // completed.
    EXPECT_EQ(displays->configureOrigin(configuration, screen + 1000, 0, 0), DisplayErrorCode::illegalArgument);
    // The only display stays the main one at the origin, wherever it is put.
    EXPECT_EQ(displays->configureOrigin(configuration, screen, 0, 0), DisplayErrorCode::success);
    EXPECT_EQ(displays->completeConfiguration(configuration, DisplayConfigureOption::forSession),
              DisplayErrorCode::success);
    EXPECT_EQ(displays->bounds(screen), (PlatformRect{0, 0, 1280, 800}));
    EXPECT_EQ(displays->completeConfiguration(configuration, DisplayConfigureOption::forSession),
              DisplayErrorCode::illegalArgument)
        << "a completed configuration is gone";

    // The variable is reused for a new configuration; the value left from the completed one is
    // overwritten.
    ASSERT_EQ(displays->beginConfiguration(&configuration), DisplayErrorCode::success);
    EXPECT_EQ(displays->cancelConfiguration(configuration), DisplayErrorCode::success);
    EXPECT_EQ(displays->cancelConfiguration(configuration), DisplayErrorCode::illegalArgument);
    EXPECT_EQ(displays->beginConfiguration(nullptr), DisplayErrorCode::illegalArgument);
}

// Xlib's default handler exits the process on a protocol error. This checks that the connection
// keeps the error for the caller instead and goes on working.
TEST_F(RandRXvfbTest, RecordsServerErrorsInsteadOfEndingTheProcess) {
    int error = 0;
    ASSERT_TRUE(connection->use([&](RandRConnection::Session& session) {
        // No such CRTC: the server answers with an error, one for a request with a reply and one
        // for a request without.
        EXPECT_FALSE(session.reply(session.send(encodeRandRGetCrtcGammaSize(session.randrOpcode(), 0x1FFFFFF0)),
                                   decodeRandRCrtcGammaSizeReply));
        // The failed reply gives no value but doesn't use up the error, which is still here to be
        // taken.
        error = session.syncAndTakeError();
        const std::uint16_t ramp[] = {0, 65535};
        // A request without a reply can't fail at the point of sending. Its error shows once the
        // following sync has made a round trip.
        session.send(encodeRandRSetCrtcGamma(session.randrOpcode(), 0x1FFFFFF0, ramp, ramp, ramp));
        EXPECT_NE(session.syncAndTakeError(), 0);
        // A refused request is not a broken connection, so the session stays usable.
        EXPECT_FALSE(session.lost());
    }));
    EXPECT_NE(error, 0);
    // Starts at -1, so the 0 expected below proves that the body ran and set it.
    int later = -1;
    ASSERT_TRUE(connection->use([&](RandRConnection::Session& session) { later = session.syncAndTakeError(); }));
    EXPECT_EQ(later, 0) << "an error is reported once";
    EXPECT_EQ(displays->activeDisplayList().displays, std::vector<DisplayID>{screen});
}

// Kills a server that has a connection, two platforms and a running watcher on it, then checks
// that they report failure and recover once a server has the same name again.
TEST_F(RandRXvfbTest, SurvivesTheServerGoingAway) {
    // A display number far above those that servers picking the lowest free
    // one take, so that nobody else grabs it while it is down.
    std::string why;
    // Each attempt tries another number between 20000 and 49999, starting from the process id so
    // that parallel test runs tend to differ. With process id 1000 the first try is :27000 and the
    // second :27131.
    XvfbServer* doomed = nullptr;
    for (int attempt = 0; attempt < 20 && !doomed; ++attempt)
        doomed = startRandRXvfb(&why, ":" + std::to_string(20000 + (::getpid() * 7 + attempt * 131) % 30000));
    ASSERT_TRUE(doomed) << why;
    auto doomedConnection = RandRConnection::open(doomed->display());
    ASSERT_TRUE(doomedConnection);
    RandRDisplayPlatform doomedDisplays(doomedConnection);
    RandRGammaPlatform doomedGamma(doomedConnection);
    ASSERT_EQ(doomedDisplays.activeDisplayList().displays.size(), 1u);
    // The id is fetched while the server lives, so the calls after its end are made with one that
    // was valid.
    const auto id = doomedDisplays.activeDisplayList().displays[0];
    ASSERT_TRUE(doomedDisplays.startReconfigurationWatcher());
    // A copy of the name, needed after the server object is gone.
    const auto name = doomed->display();
    delete doomed;

    // Every call fails as a value; the process goes on.
    EXPECT_NE(doomedDisplays.activeDisplayList().error, DisplayErrorCode::success);
    EXPECT_EQ(doomedDisplays.currentMode(id), std::nullopt);
    EXPECT_EQ(doomedDisplays.cursorLocation(), std::nullopt);
    EXPECT_EQ(doomedGamma.gammaTableCapacity(id), 0u);
    const float ramp[] = {0.0f, 1.0f};
    EXPECT_NE(doomedGamma.setTransferTables(id, ramp, ramp, ramp), DisplayErrorCode::success);
    // Has to return although the server the watcher was watching has gone.
    doomedDisplays.stopReconfigurationWatcher();
    EXPECT_EQ(displays->activeDisplayList().displays, std::vector<DisplayID>{screen}) << "other servers are unaffected";

    // A server that comes back under the same name is used again.
    std::unique_ptr<XvfbServer> revived(startRandRXvfb(&why, name));
    ASSERT_TRUE(revived) << why;
    EXPECT_EQ(doomedDisplays.activeDisplayList().error, DisplayErrorCode::success);
    // The display's id is asked for again instead of reusing `id`, since this is a new server.
    EXPECT_EQ(doomedGamma.gammaTableCapacity(doomedDisplays.activeDisplayList().displays.at(0)), 256u);
}

// Freezes a live server, which differs from killing it: the socket stays open, so nothing but a
// time limit can end the wait.
TEST_F(RandRXvfbTest, ARoundTripTheServerNeverAnswersFailsAtTheBoundAndTheNextUseConnectsAgain) {
    std::string why;
    std::unique_ptr<XvfbServer> hanging(startRandRXvfb(&why));
    ASSERT_TRUE(hanging) << why;
    // The deadline is measured on a clock the test moves: once it is past, a wait that finds no
    // answer on the socket fails at once instead of after the real 5 s.
    auto offset = std::make_shared<std::atomic<std::int64_t>>(0);
    X11ConnectionLimits limits;
    // The lambda holds its own share of the offset, so the clock stays valid as long as the
    // connection keeps it. An offset of 6 puts the time beyond the 5 s limit without waiting.
    limits.now = [offset] { return std::chrono::steady_clock::now() + std::chrono::seconds(offset->load()); };
    // The handshake of a reconnect waits in real time: short, yet ample for a live Xvfb to answer.
    limits.connect = std::chrono::milliseconds(300);
    std::string error;
    auto hangingConnection = RandRConnection::open(hanging->display(), &error, limits);
    ASSERT_TRUE(hangingConnection) << error;
    RandRDisplayPlatform hangingDisplays(hangingConnection);
    RandRGammaPlatform hangingGamma(hangingConnection);
    ASSERT_EQ(hangingDisplays.activeDisplayList().error, DisplayErrorCode::success);
    const auto id = hangingDisplays.activeDisplayList().displays.at(0);

    // The server stops answering in the middle of a conversation: the body's first round trip is
    // answered, then the deadline passes while the next one waits.
    bool firstAnswered = false, secondAnswered = true, lostAfter = false;
    // The three flags start at the opposite of what is expected, so a body that never ran would
    // fail the checks. use() itself still returns true, even though the session is lost inside it.
    ASSERT_TRUE(hangingConnection->use([&](RandRConnection::Session& session) {
        firstAnswered = session.syncAndTakeError() == 0;
        hanging->pause();
        *offset = 6;
        // Measured on the real clock, not the shifted one. The shift is made before the second
        // wait begins, so ending within 2 s needs a deadline that was set earlier, not one started
        // afresh for each wait.
        const auto started = std::chrono::steady_clock::now();
        secondAnswered = session.syncAndTakeError() == 0;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << "ended at the deadline";
        lostAfter = session.lost();
        EXPECT_EQ(session.syncAndTakeError(), 17) << "every later wait fails at once";
    }));
    EXPECT_TRUE(firstAnswered);
    EXPECT_FALSE(secondAnswered);
    EXPECT_TRUE(lostAfter);
    *offset = 0;

    // A stand-in's call on a server that stopped answering fails as a value (its reconnects find
    // the server silent at the handshake, within the connect bound).
    *offset = 6;
    // Both calls together must stay under 3 s of real time, which leaves room for several
    // handshakes of 300 ms each.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(hangingDisplays.activeDisplayList().error, DisplayErrorCode::invalidConnection);
    EXPECT_EQ(hangingGamma.gammaTableCapacity(id), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    *offset = 0;
    EXPECT_EQ(displays->activeDisplayList().displays, std::vector<DisplayID>{screen}) << "other servers are unaffected";

    hanging->resume();
    // The same platform object recovers by itself once the server answers again; the test opens no
    // new connection.
    EXPECT_EQ(hangingDisplays.activeDisplayList().error, DisplayErrorCode::success);
}

// Checks the link from a display id to its output and EDID, which the I2C platform needs to find
// the connector.
TEST_F(RandRXvfbTest, TellsTheI2CStandInWhereTheDisplayIsPlugged) {
    const auto plugged = displays->connection(screen);
    ASSERT_TRUE(plugged);
    EXPECT_EQ(plugged->outputName, "screen");
    EXPECT_TRUE(plugged->edid.empty());
    ulvo::test::TempDir dir;
    // The I2C platform gets its display data through this callback, not from a RandR type. Both
    // folders lie in a temporary directory, so the result doesn't depend on the buses of the
    // machine running the test.
    LinuxI2CPlatform i2c([this](std::uint32_t id) { return displays->connection(id); },
                         std::make_shared<DevI2CBusAccess>(), nullptr, {dir / "sys", dir / "dev"});
    // Without an EDID the identity query still succeeds, with code 0 and zeros for the numbers,
    // while the connector lookup below fails.
    EXPECT_EQ(i2c.displayIdentity(screen), (I2CDisplayIdentityResult{0, {screen, false, 0, 0, 0}}));
    EXPECT_EQ(i2c.connector(screen).code, rawValue(I2CResultCode::noDevice)) << "no EDID to find a connector by";
}

// Builds the whole set of production services and checks which concrete classes it picked, with
// the environment supplied by a lookup function instead of the process.
TEST_F(RandRXvfbTest, ProductionChoosesLinuxWhereX11IsReachable) {
    ulvo::test::TempDir dir;
    std::map<std::string, std::string> environment{{"DISPLAY", server->display()},
                                                   {"ULVO_DEFAULTS_DIR", (dir / "defaults").string()},
                                                   {"XDG_DATA_HOME", (dir / "data").string()},
                                                   {"ULVO_SIMULATION", (dir / "world.json").string()}};
    // Captures the map by reference, so the ULVO_PLATFORM value set in each pass of the loop is
    // what the next production() call reads.
    const auto lookup = [&](const char* name) -> std::optional<std::string> {
        // find() rather than operator[], which would add the name with an empty value and hide
        // that it was not set.
        auto found = environment.find(name);
        if (found == environment.end()) return std::nullopt;
        return found->second;
    };
    for (const char* requested : {"linux", ""}) {
        SCOPED_TRACE(requested);
        environment["ULVO_PLATFORM"] = requested;
        const auto result = PlatformServices::production(lookup);
        ASSERT_TRUE(result.services) << result.error.value_or("");
        EXPECT_EQ(result.services->backend, PlatformBackend::linuxDesktop);
        EXPECT_EQ(result.services->displays->activeDisplayList().displays, std::vector<DisplayID>{screen});
        // production() also installs its I2C platform process-wide; this checks that it is the
        // same object as the one in the services.
        EXPECT_EQ(installedI2CPlatform(), result.services->i2c);
        EXPECT_EQ(result.services->i2c->displayIdentity(screen).code, 0);
        // Wakes come from the login manager, profile changes from the profile folder; activation is
        // the interface's, so the backend's stand-in says so and delivers nothing.
        const auto& services = *result.services;
        // The services are held through their interfaces, so the cast is what shows the concrete
        // type; it gives null for another class.
        EXPECT_TRUE(std::dynamic_pointer_cast<LogindSystemWakePlatform>(services.systemWake));
        EXPECT_TRUE(std::dynamic_pointer_cast<ProfileFolderChangePlatform>(services.displayProfileChanges));
        const auto activation = services.applicationActivation->activationAvailability();
        EXPECT_FALSE(activation.available);
        EXPECT_FALSE(activation.reason.empty());
        // The subscription must come back inactive, and the callback fails the test if it is ever
        // called.
        EXPECT_FALSE(services.applicationActivation->subscribeToActivation([] { ADD_FAILURE(); }).isActive());
        // One object serves both roles, so the cursor position and the display list come from the
        // same RandR platform.
        EXPECT_EQ(result.services->cursor, result.services->displays);
        EXPECT_TRUE(std::dynamic_pointer_cast<X11GlobalHotKeyPlatform>(result.services->makeGlobalHotKeys()));
        EXPECT_TRUE(std::dynamic_pointer_cast<X11MediaKeyPlatform>(result.services->makeMediaKeys()));
        EXPECT_TRUE(std::dynamic_pointer_cast<XdgAutostartService>(result.services->makeAutostart()));
    }
    // The interface can show its window on this display.
    EXPECT_EQ(PlatformServices::interfaceDisplayProblem(lookup), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(dir / "world.json")) << "the simulated world was never touched";
    // Clears the process-wide I2C platform, so that later tests in this process don't find the one
    // installed here.
    installI2CPlatform(nullptr);
}

} // namespace
} // namespace ulvo::platform
