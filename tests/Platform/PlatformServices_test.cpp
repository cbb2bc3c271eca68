/*
 * Checks how a process picks its desktop from the environment and what it then builds. The first
 * tests give the choice made-up probe answers; the later ones run the real construction against
 * simulated worlds, test compositors and X servers in a temporary folder. Three ways of building
 * are compared: the full set of services, the smaller DDC transaction and the settings suite
 * alone, which must agree on the backend or on the error text. Building a set also installs a
 * process-wide I2C platform, so tests put a known one in place first and look at it afterwards.
 */
#include "Platform/PlatformServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <typeinfo>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Desktop.h"
#include "Platform/PlatformErrors.h"
#include "Platform/Linux/LcmsColorProfileEngine.h"
#include "Platform/Linux/Wayland/WaylandTestCompositor.h"
#include "Platform/Shared/FileSystemAtomicFileWriter.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Platform/Shared/DisplayReconfigurationRelay.h"
#include "Platform/Shared/PosixProcessLauncher.h"
#include "Platform/Simulated/SimulatedBacklightPlatform.h"
#include "Platform/Simulated/SimulatedColorProfileEngine.h"
#include "Platform/Simulated/SimulatedColorProfilePlatform.h"
#include "Platform/Simulated/SimulatedDisplayPlatform.h"
#include "Platform/Simulated/SimulatedGammaPlatform.h"
#include "Platform/Simulated/SimulatedGlobalHotKeyPlatform.h"
#include "Platform/Simulated/SimulatedI2CPlatform.h"
#include "Platform/Simulated/SimulatedSystemEventPlatform.h"
#include "Platform/Simulated/SimulatedAutostartService.h"
#include "Platform/Simulated/SimulatedMediaKeyPlatform.h"
#include "Platform/Simulated/SimulatedWorldCommands.h"
#include "Support/SilentX11Server.h"
#include "Support/TempDir.h"
#include "Support/XvfbKeyboardServer.h"

namespace ulvo::platform {
namespace {

using ::testing::HasSubstr;

// The choice is made in a fixed order, and the rows pin down both the result and which probes were
// asked on the way. A named desktop is taken or refused on its own: "linux" without X11 fails even
// when a world is named. Unset or empty, Wayland is asked first, then X11, then whether a world is
// named. Names must match exactly, so "Wayland" and "simulated " with its trailing space are both
// refused.
TEST(PlatformBackendChoiceTest, ChoosesByTheEnvironmentValue) {
    const struct {
        std::optional<std::string> requested;
        bool waylandSession;
        bool linuxAvailable;
        // ULVO_SIMULATION names a world.
        bool worldNamed;
        std::optional<PlatformBackend> backend;
        // Whether the probe may be asked at all. A real probe may open a connection, so asking one
        // whose answer cannot matter has a cost.
        bool asksForWayland;
        bool asksForLinux;
    } cases[] = {
        {"simulated", true, true, false, PlatformBackend::simulated, false, false},
        {"simulated", false, false, false, PlatformBackend::simulated, false, false},
        {"linux", false, true, false, PlatformBackend::linuxDesktop, false, true},
        {"linux", true, true, false, PlatformBackend::linuxDesktop, false, true},
        {"linux", true, false, true, std::nullopt, false, true},
        // Whether a compositor answers is the backend's to find out, with its own message.
        {"wayland", false, false, false, PlatformBackend::wayland, false, false},
        {"wayland", true, true, false, PlatformBackend::wayland, false, false},
        // Unset: the Wayland session wins over XWayland's X11 display.
        {std::nullopt, true, true, false, PlatformBackend::wayland, true, false},
        {std::nullopt, true, false, false, PlatformBackend::wayland, true, false},
        {std::nullopt, false, true, false, PlatformBackend::linuxDesktop, true, true},
        {std::nullopt, false, true, true, PlatformBackend::linuxDesktop, true, true},
        // No desktop: the simulated world only when one is named, else no display is reachable.
        {std::nullopt, false, false, false, std::nullopt, true, true},
        {std::nullopt, false, false, true, PlatformBackend::simulated, true, true},
        {"", true, true, false, PlatformBackend::wayland, true, false},
        {"", false, true, false, PlatformBackend::linuxDesktop, true, true},
        {"", false, false, false, std::nullopt, true, true},
        {"", false, false, true, PlatformBackend::simulated, true, true},
        {"Wayland", true, true, true, std::nullopt, false, false},
        {"x11", true, true, false, std::nullopt, false, false},
        {"simulated ", false, false, true, std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested.value_or("(unset)") + (c.waylandSession ? " in a Wayland session" : "") +
                     (c.linuxAvailable ? " with X11" : " without X11") + (c.worldNamed ? ", a world named" : ""));
        int askedWayland = 0;
        int askedLinux = 0;
        // The first function answers for the Wayland session and the second for X11. The probes
        // for particular compositors are left as constructed, so a Wayland session comes out as
        // plain wayland in these rows.
        PlatformBackendProbes probes{[&] {
                                         ++askedWayland;
                                         return c.waylandSession;
                                     },
                                     [&] {
                                         ++askedLinux;
                                         return c.linuxAvailable;
                                     }};
        probes.simulatedWorldNamed = [&] { return c.worldNamed; };
        const auto choice = choosePlatformBackend(c.requested, probes);
        EXPECT_EQ(choice.backend, c.backend);
        // A choice has either a backend or an error, never both and never neither.
        EXPECT_EQ(choice.error.has_value(), !c.backend.has_value());
        // Comparing counts instead of flags also catches a probe that is asked twice.
        EXPECT_EQ(askedWayland, c.asksForWayland ? 1 : 0);
        EXPECT_EQ(askedLinux, c.asksForLinux ? 1 : 0);
        // Only an unset or empty request ends in these words. A refused name such as "x11", or
        // "linux" without a server, is explained differently.
        if (!c.backend && (!c.requested || c.requested->empty())) {
            EXPECT_THAT(choice.error.value_or(""), HasSubstr("no display is reachable"));
        }
    }
}

TEST(PlatformBackendChoiceTest, ExplainsWhatWentWrong) {
    // The unknown name is refused although the probe says yes, and the message repeats the name
    // given and offers the ones that would have worked.
    const auto unknown = choosePlatformBackend("mir", [] { return true; });
    ASSERT_TRUE(unknown.error);
    EXPECT_THAT(*unknown.error, HasSubstr("\"mir\""));
    EXPECT_THAT(*unknown.error, HasSubstr("\"simulated\""));
    EXPECT_THAT(*unknown.error, HasSubstr("\"linux\""));
    EXPECT_THAT(*unknown.error, HasSubstr("\"wayland\""));

    // A single function passed as the probe answers for X11. Here it says no, so the message has
    // to name both the window system and the variable to look at.
    const auto unreachable = choosePlatformBackend("linux", [] { return false; });
    ASSERT_TRUE(unreachable.error);
    EXPECT_THAT(*unreachable.error, HasSubstr("X11"));
    EXPECT_THAT(*unreachable.error, HasSubstr("DISPLAY"));
}

// Each desktop is one row: its name takes it, its row is found by its value, and the words for an
// unknown value offer it.
TEST(PlatformBackendChoiceTest, EveryDesktopIsOneRowItsNameChooses) {
    PlatformBackendProbes everythingAnswers;
    // The members are reached through pointers so that one loop can set all six. With every probe
    // saying yes, a name that led to another desktop could not be excused by an unreachable one.
    for (auto* probe : {&everythingAnswers.waylandSession, &everythingAnswers.linuxAvailable,
                        &everythingAnswers.gnomeDisplayService, &everythingAnswers.wlrootsOutputManagement,
                        &everythingAnswers.kdeOutputManagement, &everythingAnswers.simulatedWorldNamed})
        *probe = [] { return true; };
    // The text for a name that no row bears; it is searched below for each real name in quotes.
    const auto unknownWords = unknownPlatformBackendProblem("beos").value_or("");
    std::vector<std::string_view> names;
    for (const auto backend : {PlatformBackend::simulated, PlatformBackend::linuxDesktop, PlatformBackend::wayland,
                               PlatformBackend::gnome, PlatformBackend::kde}) {
        const auto& desktop = desktopOf(backend);
        SCOPED_TRACE(std::string(desktop.name));
        EXPECT_EQ(desktop.backend, backend);
        EXPECT_EQ(platformBackendName(backend), desktop.name);
        EXPECT_EQ(choosePlatformBackend(std::string(desktop.name), everythingAnswers).backend, backend);
        EXPECT_THAT(unknownWords, HasSubstr("\"" + std::string(desktop.name) + "\""));
        names.push_back(desktop.name);
    }
    // Ties the table to the list in the loop above: a desktop added to the table fails here until
    // it is added to that list too, and so gets the same checks.
    EXPECT_EQ(desktops().size(), names.size()) << "one row per desktop";
    // adjacent_find sees only neighbours, so the names are sorted first to bring equal ones
    // together.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "no name twice";
}

// XDG_SESSION_TYPE=wayland settles the question without touching a socket. Otherwise
// WAYLAND_DISPLAY has to be set and something has to answer there: wayland-1 under /run/user/1000
// is asked about as /run/user/1000/wayland-1, and an absolute value is used as it stands. A
// relative name without a runtime folder asks nothing, even though /wayland-1 would answer in that
// row, so the name is not joined to an empty folder.
TEST(PlatformBackendChoiceTest, AWaylandSessionIsSaidByTheSessionTypeOrAnAnsweringCompositor) {
    const struct {
        const char* name;
        std::map<std::string, std::string> environment;
        // The socket a compositor answers at; empty: none answers anywhere.
        std::string answeringSocket;
        bool waylandSession;
        // The socket asked about; empty: none was asked.
        std::string askedSocket;
    } cases[] = {
        {"the session type says so", {{"XDG_SESSION_TYPE", "wayland"}}, "", true, ""},
        {"a compositor answers at the named socket beside XWayland's DISPLAY",
         {{"WAYLAND_DISPLAY", "wayland-1"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}, {"DISPLAY", ":0"}},
         "/run/user/1000/wayland-1",
         true,
         "/run/user/1000/wayland-1"},
        {"a full socket path", {{"WAYLAND_DISPLAY", "/tmp/w/socket"}}, "/tmp/w/socket", true, "/tmp/w/socket"},
        {"a stale WAYLAND_DISPLAY nobody answers at",
         {{"WAYLAND_DISPLAY", "wayland-1"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}, {"XDG_SESSION_TYPE", "x11"}},
         "",
         false,
         "/run/user/1000/wayland-1"},
        {"a relative name without a runtime folder", {{"WAYLAND_DISPLAY", "wayland-1"}}, "/wayland-1", false, ""},
        {"an X11 session", {{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}, "/run/user/1000/wayland-0", false, ""},
        {"nothing set: the default socket name is not a session",
         {{"XDG_RUNTIME_DIR", "/run/user/1000"}},
         "/run/user/1000/wayland-0",
         false,
         ""},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Stays empty if the socket function is never called, which is how a row shows that no
        // socket was asked about.
        std::string asked;
        const bool session = isWaylandSession(
            [&](const char* name) -> std::optional<std::string> {
                const auto found = testCase.environment.find(name);
                if (found == testCase.environment.end()) return std::nullopt;
                return found->second;
            },
            [&](const std::string& socket) {
                asked = socket;
                // The first half keeps a row where nobody answers from matching an empty socket
                // path by accident.
                return !testCase.answeringSocket.empty() && socket == testCase.answeringSocket;
            });
        EXPECT_EQ(session, testCase.waylandSession);
        EXPECT_EQ(asked, testCase.askedSocket);
    }
}

// Gives each test an environment of its own, kept in a map and confined to a temporary folder.
// Variables absent from the map read as unset, so the DISPLAY or WAYLAND_DISPLAY of the session
// running the tests does not reach the lookup.
class PlatformServicesTest : public ::testing::Test {
protected:
    // The installed I2C platform belongs to the whole process, so it is cleared here; otherwise
    // the next test would start with this one's.
    void TearDown() override { installI2CPlatform(nullptr); }

    // The returned function reads the map at the moment it is called, not a copy made here. A test
    // can therefore change the environment between two builds, but must restore it only after the
    // build that needs the change. It holds this, so it must not outlive the fixture.
    PlatformServices::EnvironmentLookup lookup() const {
        return [this](const char* name) -> std::optional<std::string> {
            auto found = environment.find(name);
            if (found == environment.end()) return std::nullopt;
            return found->second;
        };
    }

    // Declared before environment, whose initialiser already builds paths from it.
    ulvo::test::TempDir dir;
    // A simulated world is named by default. Tests about a machine with neither a desktop nor a
    // world must erase ULVO_SIMULATION or empty it, or the choice can fall back to that world.
    std::map<std::string, std::string> environment{
        {"ULVO_SIMULATION", (dir / "world.json").string()},
        {"ULVO_DEFAULTS_DIR", (dir / "defaults").string()},
        {"XDG_DATA_HOME", (dir / "data").string()},
        {"HOME", (dir / "home").string()},
    };
};

TEST_F(PlatformServicesTest, BuildsTheSimulatedWorldAndInstallsItsI2C) {
    environment["ULVO_PLATFORM"] = "simulated";
    const auto result = PlatformServices::production(lookup());
    ASSERT_TRUE(result.services) << result.error.value_or("");
    const auto& services = *result.services;
    EXPECT_EQ(services.backend, PlatformBackend::simulated);
    EXPECT_TRUE(std::dynamic_pointer_cast<sim::SimulatedDisplayPlatform>(services.displays));
    EXPECT_TRUE(std::dynamic_pointer_cast<sim::SimulatedGammaPlatform>(services.gamma));
    EXPECT_TRUE(std::dynamic_pointer_cast<sim::SimulatedBacklightPlatform>(services.backlight));
    EXPECT_TRUE(std::dynamic_pointer_cast<sim::SimulatedColorProfilePlatform>(services.colorProfiles));
    EXPECT_TRUE(std::dynamic_pointer_cast<sim::SimulatedI2CPlatform>(services.i2c));
    EXPECT_TRUE(std::dynamic_pointer_cast<PosixProcessLauncher>(services.processLauncher));
    // The files the user chooses are real files even beside simulated displays.
    EXPECT_TRUE(std::dynamic_pointer_cast<FileSystemAtomicFileWriter>(services.fileWriter));
    // One object fills both roles, so the pointer position and the display list come from the same
    // source.
    EXPECT_EQ(services.cursor, services.displays);
    EXPECT_TRUE(std::dynamic_pointer_cast<sim::SimulatedGlobalHotKeyPlatform>(services.makeGlobalHotKeys()));
    EXPECT_TRUE(std::dynamic_pointer_cast<sim::SimulatedMediaKeyPlatform>(services.makeMediaKeys()));
    EXPECT_TRUE(std::dynamic_pointer_cast<sim::SimulatedAutostartService>(services.makeAutostart()));
    // Building the set has this side effect: the I2C platform in the result is also the one the
    // rest of the process finds installed.
    EXPECT_EQ(installedI2CPlatform(), services.i2c);
    EXPECT_EQ(result.fallbackNotice, std::nullopt) << "the simulated world was asked for";

    // Every stand-in works on the world named by ULVO_SIMULATION.
    const auto displays = services.displays->activeDisplayList();
    EXPECT_EQ(displays.error, DisplayErrorCode::success);
    EXPECT_FALSE(displays.displays.empty());
    // The test wrote no such file, so its existence shows that the services made the world at the
    // path in the environment and not somewhere else.
    EXPECT_TRUE(std::filesystem::exists(dir / "world.json"));

    // The desktop's events come from the same world: a wake made there reaches a subscriber.
    const auto events = std::dynamic_pointer_cast<sim::SimulatedSystemEventPlatform>(services.systemWake);
    ASSERT_TRUE(events);
    // One object stands behind several interfaces. Each base can sit at a different address inside
    // it, so the pointer is converted to the interface first and only then compared.
    EXPECT_EQ(services.applicationActivation.get(), static_cast<ApplicationActivationPlatform*>(events.get()));
    EXPECT_EQ(services.displayProfileChanges.get(), static_cast<DisplayProfileChangePlatform*>(events.get()));
    int wakes = 0;
    const auto wake = services.systemWake->subscribeToWake([&] { ++wakes; });
    ASSERT_EQ(sim::runSimulatedWorldCommand({"--world", (dir / "world.json").string(), "wake"}).exitStatus, 0);
    // The wake was made by a command working on the world's file. This call looks for it at once,
    // so the count below does not depend on a timer or on a watcher having run.
    events->checkForEvents();
    EXPECT_EQ(wakes, 1);

    // The settings suite is the application's own in ULVO_DEFAULTS_DIR.
    ASSERT_TRUE(services.settingsSuite);
    EXPECT_EQ(services.settingsSuite->suiteName(), JSONFileSettingsSuite::standardSuiteName);
    ASSERT_TRUE(services.settingsSuite->setValue("probe", SettingsValue(true)).succeeded());
    // The file is there as soon as setValue has succeeded; no flush or shutdown is needed in
    // between.
    EXPECT_TRUE(std::filesystem::exists(dir / "defaults" / "com.pelloran.ulvo.json"));
}

TEST_F(PlatformServicesTest, TheSimulatedWorldSaysWhetherColourTablesEndWithTheirProcess) {
    environment["ULVO_PLATFORM"] = "simulated";
    const auto world = (dir / "world.json").string();
    // Both rows change the same world file, and a new set is built after each change. The second
    // row therefore also shows that the answer is read from the world at every build and not
    // remembered from the first.
    for (const auto* lifetime : {"end-with-process", "last"}) {
        SCOPED_TRACE(lifetime);
        ASSERT_EQ(sim::runSimulatedWorldCommand({"--world", world, "color-tables", lifetime}).exitStatus, 0);
        const auto result = PlatformServices::production(lookup());
        ASSERT_TRUE(result.services) << result.error.value_or("");
        EXPECT_EQ(result.services->colorTablesEndWithProcess, std::string(lifetime) == "end-with-process");
    }

    // A Wayland compositor gives an output's tables back as soon as the client that set them goes.
    const ulvo::test::WaylandTestCompositor compositor(dir / "wayland-test", {});
    ASSERT_TRUE(compositor.listening());
    environment["ULVO_PLATFORM"] = "wayland";
    // A full path, so no XDG_RUNTIME_DIR is needed to find the socket.
    environment["WAYLAND_DISPLAY"] = (dir / "wayland-test").string();
    const auto wayland = PlatformServices::production(lookup());
    ASSERT_TRUE(wayland.services) << wayland.error.value_or("");
    EXPECT_EQ(wayland.services->backend, PlatformBackend::wayland);
    // The loop left the world saying "last", and ULVO_SIMULATION still names it. The true here can
    // therefore only come from the Wayland backend.
    EXPECT_TRUE(wayland.services->colorTablesEndWithProcess);
}

// The profiles Ulvo writes are checked by the world's own engine: one of our own beside simulated
// displays, so that a simulated run needs no colour library of the system's, and Little CMS on a
// desktop. The X11 tray is asked the same way with either: it is the session's that shows the
// windows, whichever world gives the displays.
TEST_F(PlatformServicesTest, EachWorldChecksProfilesWithItsOwnEngine) {
    environment["ULVO_PLATFORM"] = "simulated";
    const auto simulated = PlatformServices::production(lookup());
    ASSERT_TRUE(simulated.services) << simulated.error.value_or("");
    EXPECT_TRUE(
        std::dynamic_pointer_cast<const sim::SimulatedColorProfileEngine>(simulated.services->colorProfileEngine));

    const ulvo::test::WaylandTestCompositor compositor(dir / "wayland-test", {});
    ASSERT_TRUE(compositor.listening());
    environment["ULVO_PLATFORM"] = "wayland";
    environment["WAYLAND_DISPLAY"] = (dir / "wayland-test").string();
    const auto wayland = PlatformServices::production(lookup());
    ASSERT_TRUE(wayland.services) << wayland.error.value_or("");
    EXPECT_TRUE(std::dynamic_pointer_cast<const LcmsColorProfileEngine>(wayland.services->colorProfileEngine));

    // The pointers go into the optionals held by the two results, which live to the end of the
    // test.
    for (const auto* services : {&*simulated.services, &*wayland.services}) {
        // Checked before the call on the next line, since an unset function cannot be called.
        ASSERT_TRUE(services->openXEmbedTraySelection) << platformBackendName(services->backend);
        EXPECT_EQ(services->openXEmbedTraySelection(nullptr), nullptr) << "no connection, no tray to ask";
    }
}

// A command connects to the compositor once: the probes that choose the desktop, the displays
// chosen and their colour tables share one connection, read with the two round trips the protocol
// needs (the registry's globals, then the bound objects' first events), and the first reading after
// opening costs none.
TEST_F(PlatformServicesTest, ACommandConnectsToTheCompositorOnceAndReadsItInTwoRoundTrips) {
    // The next lines cut the run off from the machine: relative sockets are looked for in the
    // temporary folder, the session bus address leads nowhere, and the sysfs root does not exist.
    // Without a simulated world to fall back to, every backend below has to come from the test
    // compositor.
    environment["XDG_RUNTIME_DIR"] = dir.path().string();
    environment["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (dir / "no-bus").string();
    environment["ULVO_SYSFS_ROOT"] = (dir / "no-sysfs").string();
    environment.erase("ULVO_SIMULATION");
    ulvo::test::WaylandTestCompositor::Head left;
    left.name = "DP-1";
    left.modes = {{1920, 1080, 60000, true}};
    // right starts as a copy of left, so only its name and position differ. Its x of 1920 is the
    // width of the mode both share.
    auto right = left;
    right.name = "HDMI-A-1";
    right.x = 1920;
    ulvo::test::WaylandTestCompositor::Features wlroots;
    wlroots.outputs = true;
    wlroots.gammaControl = true;
    // Output management in the wlroots manner is on by default and has to be switched off, so that
    // only the KDE protocol is there to be found. Gamma control is not switched on here, unlike in
    // the set above.
    ulvo::test::WaylandTestCompositor::Features kde;
    kde.wlrootsOutputManagement = false;
    kde.kdeOutputs = true;
    const struct {
        const char* name;
        // Nothing leaves ULVO_PLATFORM unset, so the probes have to recognise the compositor by
        // the protocols it offers.
        std::optional<std::string> requested;
        // XDG_SESSION_TYPE: empty leaves the session to whether a compositor answers.
        const char* session;
        ulvo::test::WaylandTestCompositor::Features features;
        PlatformBackend backend;
    } cases[] = {
        {"a wlroots session", std::nullopt, "wayland", wlroots, PlatformBackend::wayland},
        {"a wlroots compositor the session does not name", std::nullopt, "", wlroots, PlatformBackend::wayland},
        {"wayland named", "wayland", "", wlroots, PlatformBackend::wayland},
        {"a Plasma session", std::nullopt, "wayland", kde, PlatformBackend::kde},
        {"a Plasma compositor the session does not name", std::nullopt, "", kde, PlatformBackend::kde},
        {"kde named", "kde", "", kde, PlatformBackend::kde},
    };
    int made = 0;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A new socket path for each row, so a compositor does not have to bind where the one
        // before it was listening.
        const auto socket = dir / ("compositor-" + std::to_string(++made));
        const ulvo::test::WaylandTestCompositor compositor(socket, {left, right}, testCase.features);
        ASSERT_TRUE(compositor.listening());
        environment["WAYLAND_DISPLAY"] = socket.string();
        environment["XDG_SESSION_TYPE"] = testCase.session;
        // Erased first, because a row without a request must not inherit the name an earlier row
        // set.
        environment.erase("ULVO_PLATFORM");
        if (testCase.requested) environment["ULVO_PLATFORM"] = *testCase.requested;
        // Both ways of building run against the same compositor, so the counters are already above
        // zero when the second starts. That is why the checks compare with the readings taken just
        // below.
        for (const bool transaction : {false, true}) {
            SCOPED_TRACE(transaction ? "the DDC transaction" : "the whole set");
            const auto connectionsBefore = compositor.connections();
            const auto roundTripsBefore = compositor.roundTrips();
            // The rest of each result is destroyed at the end of its branch. These pointers are
            // declared outside so that the objects being measured live on past it.
            std::shared_ptr<DisplayPlatform> displays;
            std::shared_ptr<GammaPlatform> gamma;
            if (transaction) {
                auto chosen = PlatformServices::productionDDCTransaction(lookup());
                ASSERT_TRUE(chosen.services) << chosen.error.value_or("");
                EXPECT_EQ(chosen.services->backend, testCase.backend);
                displays = chosen.services->displays;
            } else {
                auto chosen = PlatformServices::production(lookup());
                ASSERT_TRUE(chosen.services) << chosen.error.value_or("");
                EXPECT_EQ(chosen.services->backend, testCase.backend);
                displays = chosen.services->displays;
                gamma = chosen.services->gamma;
            }
            {
                // held lives to the end of this block, so the display list is read and the counts
                // are taken while readings are held, and the colour tables are asked about after
                // the hold has ended.
                const auto held = displays->holdReadings();
                EXPECT_EQ(displays->activeDisplayList().displays.size(), 2u);
                EXPECT_EQ(compositor.connections() - connectionsBefore, 1u);
                // Counted from before the build, so the two round trips have to cover the probing,
                // the construction and this first list together. A backend that opened or read the
                // compositor again after being chosen would show up here.
                EXPECT_EQ(compositor.roundTrips() - roundTripsBefore, 2u);
            }
            // The colour tables, asked as a plan asks them, go over the same connection.
            if (gamma && testCase.features.gammaControl) {
                // gamma is null in the transaction pass, which takes only the displays, so this
                // part runs for the full set on the wlroots rows.
                const auto display = displays->activeDisplayList().displays.at(0);
                EXPECT_EQ(gamma->gammaTableCapacity(display), 256u);
                EXPECT_EQ(gamma->getTransferTables(display, 256).error, DisplayErrorCode::success);
                // Only connections are compared this time, because reading the tables may need
                // messages of its own.
                EXPECT_EQ(compositor.connections() - connectionsBefore, 1u);
            }
        }
    }
}

// The keyboard is made by the services while the key press comes from a command naming only the
// world's file, so the chord can arrive only if both work on that file. The command lists shift
// before command and the grab the other way round; the chord is the same either way.
TEST_F(PlatformServicesTest, TheSimulatedKeyboardIsTheWorldNamedByTheEnvironment) {
    environment["ULVO_PLATFORM"] = "simulated";
    const auto result = PlatformServices::production(lookup());
    ASSERT_TRUE(result.services) << result.error.value_or("");
    const auto keys = result.services->makeGlobalHotKeys();
    std::vector<KeyChord> pressed;
    keys->setPressHandler([&](const KeyChord& chord) { pressed.push_back(chord); });
    ASSERT_TRUE(keys->connect());
    ASSERT_EQ(keys->grab({37, keyChordModifier::command | keyChordModifier::shift}), KeyChordGrabOutcome::grabbed);

    const auto press = sim::runSimulatedWorldCommand(
        {"--world", (dir / "world.json").string(), "press-hotkey", "37", "shift", "command"});
    ASSERT_EQ(press.exitStatus, 0) << press.standardError;
    // Looks for the press at once, so the test does not wait for a timer.
    std::dynamic_pointer_cast<sim::SimulatedGlobalHotKeyPlatform>(keys)->checkForPresses();
    // The handler refers to pressed, which is declared after keys and so destroyed before it.
    // Clearing the handler here leaves nothing that could still write to the vector.
    keys->setPressHandler(nullptr);
    EXPECT_EQ(pressed, (std::vector<KeyChord>{{37, keyChordModifier::command | keyChordModifier::shift}}));
}

// Where no desktop answers, the simulated world is taken only when the user named one; otherwise
// the process says that no display is reachable and why, and touches no world: made-up displays
// reported as the machine's would be a failure reported as success.
TEST_F(PlatformServicesTest, WithoutADesktopTheSimulatedWorldIsTakenOnlyWhenNamed) {
    // A platform that can be recognised again: if the installed pointer still equals it after a
    // build, nothing was installed. It is given other.json so that checks on world.json concern
    // only the build under test.
    const auto sentinel = std::make_shared<sim::SimulatedI2CPlatform>(sim::SimulatedWorldFile(dir / "other.json"));
    environment.erase("ULVO_SIMULATION");
    // The default world would be made under this folder, so its absence at the end shows that no
    // such world was started.
    environment["XDG_STATE_HOME"] = (dir / "state").string();
    environment["XDG_RUNTIME_DIR"] = dir.path().string();
    const struct {
        const char* name;
        std::map<std::string, std::string> extra;
        // Empty: the simulated world named is taken.
        std::vector<std::string> said;
    } cases[] = {
        {"nothing set",
         {},
         {"no display is reachable", "neither DISPLAY nor WAYLAND_DISPLAY is set", "ULVO_PLATFORM=simulated"}},
        {"empty ULVO_PLATFORM",
         {{"ULVO_PLATFORM", ""}},
         {"no display is reachable", "neither DISPLAY nor WAYLAND_DISPLAY"}},
        {"an X server that is not there",
         {{"DISPLAY", (dir / "no-server").string()}},
         {"no display is reachable", "DISPLAY \"" + (dir / "no-server").string() + "\"", "ULVO_PLATFORM=simulated"}},
        {"a Wayland socket nobody answers at",
         {{"WAYLAND_DISPLAY", "wayland-nobody"}},
         {"no display is reachable", "WAYLAND_DISPLAY \"wayland-nobody\"", (dir / "wayland-nobody").string(),
          "DISPLAY is not set"}},
        {"a relative world path names none", {{"ULVO_SIMULATION", "world.json"}}, {"no display is reachable"}},
        {"a world named", {{"ULVO_SIMULATION", (dir / "world.json").string()}}, {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Put back for every row, so what an earlier row installed cannot decide the check in this
        // one.
        installI2CPlatform(sentinel);
        auto saved = environment;
        for (const auto& [name, value] : testCase.extra) environment[name] = value;
        const auto result = PlatformServices::production(lookup());
        // Both builds have to run before the environment is restored below, because lookup reads
        // the map while they run.
        const auto helper = PlatformServices::productionDDCTransaction(lookup());
        environment = saved;
        if (testCase.said.empty()) {
            ASSERT_TRUE(result.services) << result.error.value_or("");
            EXPECT_EQ(result.services->backend, PlatformBackend::simulated);
            // The world was taken without ULVO_PLATFORM asking for it, so the user is told. When
            // the simulated platform is named outright, there is no such notice.
            EXPECT_EQ(result.fallbackNotice, simulatedFallbackNotice);
            ASSERT_TRUE(helper.services) << helper.error.value_or("");
            EXPECT_EQ(helper.services->backend, PlatformBackend::simulated);
            continue;
        }
        EXPECT_FALSE(result.services);
        ASSERT_TRUE(result.error);
        // Each phrase is searched for on its own, so the wording between them can change without
        // breaking the test.
        for (const auto& words : testCase.said) EXPECT_THAT(*result.error, HasSubstr(words));
        EXPECT_EQ(result.fallbackNotice, std::nullopt);
        EXPECT_EQ(helper.error, result.error) << "the DDC helper chooses by the same rule";
        // Looked at after both builds, so it covers the helper as well as the full set.
        EXPECT_EQ(installedI2CPlatform(), sentinel);
        EXPECT_FALSE(std::filesystem::exists(dir / "state")) << "the default world was not made";
        EXPECT_FALSE(std::filesystem::exists(dir / "world.json"));
    }

    // A desktop asked for by name is not replaced: the error has to speak of linux itself. The
    // world is still unnamed here and DISPLAY is unset.
    environment["ULVO_PLATFORM"] = "linux";
    const auto explicitLinux = PlatformServices::production(lookup());
    EXPECT_FALSE(explicitLinux.services);
    ASSERT_TRUE(explicitLinux.error);
    EXPECT_THAT(*explicitLinux.error, HasSubstr("linux"));
}

// The fixture still names a simulated world, so falling back to it would be possible in every row.
// Once Wayland is asked for or stated by the session, a missing compositor has to end in an error
// instead.
TEST_F(PlatformServicesTest, AWaylandSessionWithoutACompositorIsAnErrorNeverTheSimulatedWorld) {
    const auto sentinel = std::make_shared<sim::SimulatedI2CPlatform>(sim::SimulatedWorldFile(dir / "other.json"));
    installI2CPlatform(sentinel);
    environment["XDG_RUNTIME_DIR"] = dir.path().string();
    const struct {
        const char* name;
        std::map<std::string, std::string> extra;
        // The full path the message must name. wayland-7 is joined to the runtime folder, and with
        // no name set the default wayland-0 is used.
        std::string socket;
    } cases[] = {
        {"asked for, default socket", {{"ULVO_PLATFORM", "wayland"}}, (dir / "wayland-0").string()},
        {"asked for, named socket",
         {{"ULVO_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-7"}},
         (dir / "wayland-7").string()},
        {"the session says Wayland", {{"XDG_SESSION_TYPE", "wayland"}}, (dir / "wayland-0").string()},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto saved = environment;
        for (const auto& [name, value] : testCase.extra) environment[name] = value;
        const auto result = PlatformServices::production(lookup());
        environment = saved;
        EXPECT_FALSE(result.services);
        ASSERT_TRUE(result.error);
        EXPECT_THAT(*result.error, HasSubstr("Wayland"));
        EXPECT_THAT(*result.error, HasSubstr(testCase.socket));
        EXPECT_THAT(*result.error, HasSubstr("WAYLAND_DISPLAY"));
        EXPECT_EQ(result.fallbackNotice, std::nullopt);
        EXPECT_EQ(installedI2CPlatform(), sentinel);
        EXPECT_FALSE(std::filesystem::exists(dir / "world.json")) << "the simulated world was not taken";
    }
}

// The name is refused before anything is built: the world named by the fixture is not created and
// the installed I2C platform is left alone.
TEST_F(PlatformServicesTest, RefusesAnUnknownPlatformAndInstallsNothing) {
    const auto sentinel = std::make_shared<sim::SimulatedI2CPlatform>(sim::SimulatedWorldFile(dir / "other.json"));
    installI2CPlatform(sentinel);
    environment["ULVO_PLATFORM"] = "macos";
    const auto result = PlatformServices::production(lookup());
    EXPECT_FALSE(result.services);
    ASSERT_TRUE(result.error);
    EXPECT_THAT(*result.error, HasSubstr("\"macos\""));
    EXPECT_EQ(installedI2CPlatform(), sentinel);
    EXPECT_FALSE(std::filesystem::exists(dir / "world.json")) << "nothing was built";
}

TEST_F(PlatformServicesTest, TheSettingsSuiteAloneAreTheSameSuiteWhateverTheDisplayPlatformWouldBe) {
    const auto sentinel = std::make_shared<sim::SimulatedI2CPlatform>(sim::SimulatedWorldFile(dir / "other.json"));
    installI2CPlatform(sentinel);
    environment["ULVO_PLATFORM"] = "simulated";
    const auto full = PlatformServices::production(lookup());
    ASSERT_TRUE(full.services) << full.error.value_or("");
    // The mark that every row below must find again. Reading it through a suite built separately
    // shows that both use the same stored settings.
    ASSERT_TRUE(full.services->settingsSuite->setValue("marker", "saved by the full set").succeeded());
    // The full set made this file and replaced the installed platform. Both are put back to a
    // known state, so that a world file or a new platform seen in the rows can only come from the
    // settings suite.
    std::filesystem::remove(dir / "world.json");
    installI2CPlatform(sentinel);

    // Each display platform here would fail or fall back; none of it is asked.
    environment["XDG_RUNTIME_DIR"] = dir.path().string();
    environment["DISPLAY"] = (dir / "no-server").string();
    const struct {
        const char* name;
        std::map<std::string, std::string> extra;
    } cases[] = {
        {"unset: no X11 display, so no display is reachable", {}},
        {"empty", {{"ULVO_PLATFORM", ""}}},
        {"linux without an X11 display", {{"ULVO_PLATFORM", "linux"}}},
        {"wayland without a compositor", {{"ULVO_PLATFORM", "wayland"}}},
        {"kde without a compositor", {{"ULVO_PLATFORM", "kde"}}},
        {"gnome without a session bus", {{"ULVO_PLATFORM", "gnome"}}},
        {"simulated", {{"ULVO_PLATFORM", "simulated"}}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto saved = environment;
        // The test set this to simulated for the full build above. Without the erase, the first
        // row would not be testing an unset variable.
        environment.erase("ULVO_PLATFORM");
        for (const auto& [name, value] : testCase.extra) environment[name] = value;
        const auto result = PlatformServices::productionSettingsSuite(lookup());
        environment = saved;
        ASSERT_TRUE(result.defaults) << result.error.value_or("");
        EXPECT_EQ(result.error, std::nullopt);
        const auto read = result.defaults->value("marker");
        ASSERT_TRUE(read.value) << (read.error ? read.error->message : "");
        // getIf gives null when the value has another type. The comparison is then made with an
        // empty string and fails, instead of reading through a null pointer.
        EXPECT_EQ(read.value->getIf<std::string>() ? *read.value->getIf<std::string>() : "", "saved by the full set");
        EXPECT_EQ(installedI2CPlatform(), sentinel);
        EXPECT_FALSE(std::filesystem::exists(dir / "world.json")) << "the simulated world was not taken";
    }
}

// The settings suite does not care which desktop answers, yet a misspelt name is refused there
// too, with exactly the text the full set gives. A user sees one message whichever part of the
// program meets it first.
TEST_F(PlatformServicesTest, TheSettingsSuiteAloneRefuseAnUnknownPlatformInTheFullSetsWords) {
    environment["ULVO_PLATFORM"] = "macos";
    const auto full = PlatformServices::production(lookup());
    const auto alone = PlatformServices::productionSettingsSuite(lookup());
    ASSERT_FALSE(full.services);
    ASSERT_TRUE(full.error);
    EXPECT_EQ(alone.defaults, nullptr);
    EXPECT_EQ(alone.error, full.error);

    // The check on the name alone and the whole choice have to give the same text, so the two
    // cannot drift apart.
    EXPECT_EQ(unknownPlatformBackendProblem("macos"), choosePlatformBackend("macos", [] { return true; }).error);
    // A known name is no problem here even if its desktop could not be reached, because no probe
    // takes part. Empty counts as unset, as it does in the choice.
    for (const char* known : {"simulated", "linux", "wayland", "gnome", "kde", ""}) {
        EXPECT_EQ(unknownPlatformBackendProblem(std::string(known)), std::nullopt) << known;
    }
    EXPECT_EQ(unknownPlatformBackendProblem(std::nullopt), std::nullopt);
}

// The DDC helper builds only what a transaction needs; it must still talk to the platform the
// application talks to, or fail where the application would fail, in the same words.
TEST_F(PlatformServicesTest, TheDDCTransactionTakesTheBackendTheFullSetTakes) {
    const auto sentinel = std::make_shared<sim::SimulatedI2CPlatform>(sim::SimulatedWorldFile(dir / "other.json"));
    environment["XDG_RUNTIME_DIR"] = dir.path().string();
    environment["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (dir / "no-bus").string();
    environment["ULVO_SYSFS_ROOT"] = (dir / "no-sysfs").string();
    // Gives an X server up to two seconds to answer.
    environment["ULVO_X11_TIMEOUT_MS"] = "2000";

    ulvo::test::WaylandTestCompositor::Head head;
    head.name = "DP-1";
    head.modes = {{1920, 1080, 60000, true}};
    // Both compositors stay up for the whole test, so a row can name one desktop and point at the
    // other's socket. Asking for kde on the wlroots one has to fail; it is not quietly exchanged
    // for wayland.
    const ulvo::test::WaylandTestCompositor wlroots(dir / "wlroots", {head}, {});
    ulvo::test::WaylandTestCompositor::Features kdeFeatures;
    kdeFeatures.wlrootsOutputManagement = false;
    kdeFeatures.kdeOutputs = true;
    const ulvo::test::WaylandTestCompositor kde(dir / "kde", {head}, kdeFeatures);
    ASSERT_TRUE(wlroots.listening());
    ASSERT_TRUE(kde.listening());
    std::string xvfbProblem;
    // Without a server this is null and the reason is left in xvfbProblem.
    const auto xvfb = ulvo::test::XvfbKeyboardServer::start(&xvfbProblem);

    struct Case {
        std::string name;
        std::map<std::string, std::string> extra;
        // Nothing: the choice fails.
        std::optional<PlatformBackend> backend;
    };
    // A vector, since the X11 rows can be added only once a server is known to run. An empty
    // ULVO_SIMULATION in a row stands for no world named, which turns the fallback into an error.
    std::vector<Case> cases = {
        {"simulated", {{"ULVO_PLATFORM", "simulated"}}, PlatformBackend::simulated},
        {"unset without a display", {}, PlatformBackend::simulated},
        {"empty without a display", {{"ULVO_PLATFORM", ""}}, PlatformBackend::simulated},
        {"unset without a display or a world named", {{"ULVO_SIMULATION", ""}}, std::nullopt},
        {"linux without a display",
         {{"ULVO_PLATFORM", "linux"}, {"DISPLAY", (dir / "no-server").string()}},
         std::nullopt},
        {"wayland",
         {{"ULVO_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", (dir / "wlroots").string()}},
         PlatformBackend::wayland},
        {"a wlroots session",
         {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", (dir / "wlroots").string()}},
         PlatformBackend::wayland},
        {"wayland without a compositor",
         {{"ULVO_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-9"}},
         std::nullopt},
        {"kde", {{"ULVO_PLATFORM", "kde"}, {"WAYLAND_DISPLAY", (dir / "kde").string()}}, PlatformBackend::kde},
        {"a Plasma session",
         {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", (dir / "kde").string()}},
         PlatformBackend::kde},
        {"kde on a wlroots compositor",
         {{"ULVO_PLATFORM", "kde"}, {"WAYLAND_DISPLAY", (dir / "wlroots").string()}},
         std::nullopt},
        {"gnome without its service", {{"ULVO_PLATFORM", "gnome"}}, std::nullopt},
        {"unknown", {{"ULVO_PLATFORM", "macos"}}, std::nullopt},
    };
    if (xvfb) {
        cases.push_back({"linux on X11",
                         {{"ULVO_PLATFORM", "linux"}, {"DISPLAY", xvfb->display()}},
                         PlatformBackend::linuxDesktop});
        cases.push_back({"unset on X11", {{"DISPLAY", xvfb->display()}}, PlatformBackend::linuxDesktop});
    } else {
        // Records a failure but does not leave the test, so the remaining rows are still compared
        // on a machine without the X server.
        ADD_FAILURE() << "no X11 case: " << xvfbProblem;
    }

    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto saved = environment;
        // Folders of their own, to see what the transaction leaves untouched.
        environment["ULVO_DEFAULTS_DIR"] = (dir / "transaction-defaults").string();
        environment["XDG_DATA_HOME"] = (dir / "transaction-data").string();
        environment["HOME"] = (dir / "transaction-home").string();
        // Applied last, so a row can override any variable set before it.
        for (const auto& [name, value] : testCase.extra) environment[name] = value;
        // Put in place before each of the two builds, so that what is found installed afterwards
        // tells of that build alone.
        installI2CPlatform(sentinel);
        const auto transaction = PlatformServices::productionDDCTransaction(lookup());
        // Kept now, because the full set built below installs a platform of its own.
        const auto installedForTheTransaction = installedI2CPlatform();
        // Looked at before the full set runs: a transaction must not create settings, data or home
        // folders.
        EXPECT_FALSE(std::filesystem::exists(dir / "transaction-defaults"));
        EXPECT_FALSE(std::filesystem::exists(dir / "transaction-data"));
        EXPECT_FALSE(std::filesystem::exists(dir / "transaction-home"));
        // The full set gets the fixture's own folders back. If it made files in the transaction's
        // folders, the checks above would fail in the next row.
        environment["ULVO_DEFAULTS_DIR"] = saved["ULVO_DEFAULTS_DIR"];
        environment["XDG_DATA_HOME"] = saved["XDG_DATA_HOME"];
        environment["HOME"] = saved["HOME"];
        installI2CPlatform(sentinel);
        const auto full = PlatformServices::production(lookup());
        environment = saved;

        // Stops the test on a mismatch, because the lines below read through the result on the
        // strength of this agreement.
        ASSERT_EQ(full.services.has_value(), testCase.backend.has_value()) << full.error.value_or("");
        if (!testCase.backend) {
            EXPECT_FALSE(transaction.services);
            EXPECT_EQ(transaction.error, full.error);
            // A failed transaction leaves the earlier platform installed, so the process is not
            // left with half of a new one.
            EXPECT_EQ(installedForTheTransaction, sentinel) << "nothing is installed when the choice fails";
            continue;
        }
        ASSERT_TRUE(transaction.services) << transaction.error.value_or("");
        EXPECT_EQ(transaction.error, std::nullopt);
        EXPECT_EQ(full.services->backend, *testCase.backend);
        EXPECT_EQ(transaction.services->backend, *testCase.backend);
        ASSERT_TRUE(transaction.services->displays);
        ASSERT_TRUE(transaction.services->i2c);
        // typeid applied to a reference gives the class of the object behind it, not that of the
        // interface. The two builds hold different objects, so their classes are compared instead
        // of their pointers.
        const DisplayPlatform& transactionDisplays = *transaction.services->displays;
        const DisplayPlatform& fullDisplays = *full.services->displays;
        const I2CPlatform& transactionI2C = *transaction.services->i2c;
        const I2CPlatform& fullI2C = *full.services->i2c;
        EXPECT_EQ(typeid(transactionDisplays), typeid(fullDisplays));
        EXPECT_EQ(typeid(transactionI2C), typeid(fullI2C));
        // On success the transaction installs its I2C platform as the full set does, so code that
        // looks up the installed one works in the helper too.
        EXPECT_EQ(installedForTheTransaction, transaction.services->i2c);
        // Both see the same displays.
        EXPECT_EQ(transaction.services->displays->activeDisplayList(), full.services->displays->activeDisplayList());
    }
}

TEST_F(PlatformServicesTest, TheDDCTransactionRefusesADamagedWorldInTheFullSetsWords) {
    environment["ULVO_PLATFORM"] = "simulated";
    // Cut off in the middle of an array, so it cannot be parsed. The stream is a temporary that
    // closes at the end of this statement, which puts the text in the file before either build
    // reads it.
    std::ofstream(dir / "world.json") << "{\"displays\": [";
    const auto sentinel = std::make_shared<sim::SimulatedI2CPlatform>(sim::SimulatedWorldFile(dir / "other.json"));
    installI2CPlatform(sentinel);
    const auto transaction = PlatformServices::productionDDCTransaction(lookup());
    const auto full = PlatformServices::production(lookup());
    EXPECT_FALSE(transaction.services);
    ASSERT_TRUE(full.error);
    // The message has to name the damaged file, so the user knows which one to mend or remove.
    EXPECT_THAT(*full.error, HasSubstr((dir / "world.json").string()));
    EXPECT_EQ(transaction.error, full.error);
    // Both builds have run by now, so neither of them installed anything before finding the
    // damage.
    EXPECT_EQ(installedI2CPlatform(), sentinel);
}

// What a transaction learns of a reconfiguration: the relay over the transaction's displays hears
// of a display moved by another process at its next look, as over the full set's.
TEST_F(PlatformServicesTest, TheDDCTransactionHearsOfADisplayMovedElsewhere) {
    environment["ULVO_PLATFORM"] = "simulated";
    const auto transaction = PlatformServices::productionDDCTransaction(lookup());
    ASSERT_TRUE(transaction.services) << transaction.error.value_or("");
    std::vector<std::pair<DisplayID, DisplayChangeFlags>> notices;
    // Without a watcher, changes are noticed when catchUp is called, which fixes the moment at
    // which notices may arrive.
    DisplayReconfigurationRelay relay(
        transaction.services->displays,
        [&](DisplayID display, DisplayChangeFlags flags) { notices.emplace_back(display, flags); },
        DisplayReconfigurationRelay::WatcherUse::none);
    ASSERT_TRUE(relay.isRelaying());
    // A first look at an unchanged world has to stay silent; otherwise the notices further down
    // could not be put down to the move.
    relay.catchUp();
    EXPECT_TRUE(notices.empty()) << "nothing changed yet";

    // Moves display 2 to x 9000, y 0 through the world's file alone, as another process would,
    // without touching the transaction's objects.
    const auto moved =
        sim::runSimulatedWorldCommand({"--world", (dir / "world.json").string(), "move", "2", "9000", "0"});
    ASSERT_EQ(moved.exitStatus, 0) << moved.standardError;
    relay.catchUp();
    ASSERT_FALSE(notices.empty());
    // The beginning of the change has to be announced before anything else is said about it.
    EXPECT_EQ(notices.front(), std::make_pair(DisplayID{2}, DisplayChange::beginConfiguration));
    bool told = false;
    // The flags are bits that can be set together, so the moved bit is tested with a mask and may
    // come in any of the notices for display 2.
    for (const auto& [display, flags] : notices) told = told || (display == 2 && (flags & DisplayChange::moved));
    EXPECT_TRUE(told);
}

// QT_QPA_PLATFORM decides first: offscreen needs no display, and xcb needs X11 even inside a
// Wayland session. If it is unset, WAYLAND_DISPLAY is enough, and the dead X display beside it is
// not held against the session. Otherwise DISPLAY has to lead to a server that answers.
TEST(InterfaceDisplayProblemTest, SaysWhyNoWindowCanBeShownOnlyWhereTheToolkitNeedsAnX11Display) {
    const ulvo::test::TempDir folder;
    const std::string nobody = (folder / "no-server").string();
    // One that takes the connection and never answers: why is said, as the command line says it.
    const auto silent = ulvo::test::SilentX11Server::atPath(folder / "silent");
    // An empty name would turn the last row into one without a display, so the test stops here if
    // the silent server could not be set up.
    ASSERT_FALSE(silent.displayName().empty());
    const struct {
        const char* name;
        std::map<std::string, std::string> environment;
        // Nothing means that windows can be shown. The other rows give the whole sentence, so a
        // change in the wording has to be made here as well. The silent server's row sets a limit
        // of 100 ms, which keeps the wait short and has to appear in the message.
        std::optional<std::string> problem;
    } cases[] = {
        {"another window system", {{"QT_QPA_PLATFORM", "offscreen"}}, std::nullopt},
        {"Wayland chosen by the session", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", nobody}}, std::nullopt},
        {"no display at all", {}, "no graphical display to show the interface on (DISPLAY is not set)."},
        {"X11 asked for without a display",
         {{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}},
         "no graphical display to show the interface on (DISPLAY is not set)."},
        {"an X display nobody serves",
         {{"DISPLAY", nobody}},
         "cannot connect to the X display " + nobody + ": no X server listens at DISPLAY \"" + nobody + "\"."},
        {"an X server that never answers",
         {{"DISPLAY", silent.displayName()}, {"ULVO_X11_TIMEOUT_MS", "100"}},
         "cannot connect to the X display " + silent.displayName() + ": the X server at DISPLAY \"" +
             silent.displayName() + "\" accepted the connection but did not answer within 100 ms."},
    };
    for (const auto& testCase : cases) {
        const auto problem =
            PlatformServices::interfaceDisplayProblem([&](const char* name) -> std::optional<std::string> {
                const auto found = testCase.environment.find(name);
                if (found == testCase.environment.end()) return std::nullopt;
                return found->second;
            });
        EXPECT_EQ(problem, testCase.problem) << testCase.name;
    }
}

} // namespace
} // namespace ulvo::platform
