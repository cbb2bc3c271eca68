#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "Platform/Linux/EdidBuilder.h"
#include "Platform/Linux/GammaRamp.h"
#include "Platform/Linux/X11/RandRColorTableRestoration.h"
#include "Platform/Linux/X11/RandRDisplayBackend.h"
#include "Platform/Linux/X11/RandRConnection.h"
#include "Platform/Linux/X11/X11Connection.h"
#include "Platform/Linux/X11/X11Library.h"
#include "e2e/InterfaceURLAutomation.h"
#include "Support/BackgroundProcess.h"
#include "Support/XorgDummyServer.h"
#include "Support/RunCommand.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

using PlantedMonitorEdid = ulvo::platform::test::EdidBuilder;

// Polls `done` until it holds; the limit only ends a failing test.
bool waitForColourTables(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return true;
}

// The X server is Xorg with the dummy video driver: it keeps the colour tables a client loaded
// after that client has gone, as a desktop's X server does. (Xvfb 21.1 does not: once the client
// that loaded a CRTC's tables disconnects, reading them back gives freed memory, so neither "the
// tables are exactly the earlier ones after Ulvo ended" nor "what a killed Ulvo left" can be
// checked on it.)

// Someone else's tables: a calibration-like curve, different in each channel.
platform::HardwareGammaRamp someoneElsesTables(std::size_t size) {
    platform::HardwareGammaRamp ramp;
    for (std::size_t index = 0; index < size; ++index) {
        const double level = static_cast<double>(index) / static_cast<double>(size - 1);
        ramp.red.push_back(static_cast<std::uint16_t>(level * 0.93 * 65535 + 0.5));
        ramp.green.push_back(static_cast<std::uint16_t>(level * level * 61000 + 0.5));
        ramp.blue.push_back(static_cast<std::uint16_t>((0.02 + level * 0.9) * 65535 + 0.5));
    }
    return ramp;
}

class ColourTablesGivenBack : public ::testing::Test {
protected:
    // How many outputs the server brings up connected (DUMMY0 first).
    int connectedOutputs = 1;
    test::TempDir dir;
    std::unique_ptr<test::XorgDummyServer> server;
    // Another program on the desktop: it loads tables of its own and reads them back.
    std::shared_ptr<platform::RandRConnection> otherProgram;
    std::filesystem::path runtimeFolder = dir / "run";
    std::filesystem::path defaultsFolder = dir / "defaults";
    platform::DisplayID display = 0;
    std::string output;

    void SetUp() override {
        std::string problem;
        server = test::XorgDummyServer::start(dir.path(), &problem, connectedOutputs);
        if (!server) GTEST_SKIP() << problem;
        otherProgram = platform::RandRConnection::open(server->display(), &problem);
        ASSERT_TRUE(otherProgram) << problem;
        const auto list = platform::RandRDisplayPlatform(otherProgram).activeDisplayList();
        ASSERT_FALSE(list.displays.empty());
        // DUMMY0 is at the origin: the main display, listed first.
        display = list.displays[0];
        otherProgram->use([&](platform::RandRConnection::Session& session) {
            output = platform::RandROutputGammaAccess(session).outputName(display).value_or("");
        });
        ASSERT_FALSE(output.empty());
        std::filesystem::create_directory(runtimeFolder);
        std::filesystem::permissions(runtimeFolder, std::filesystem::perms::owner_all);
        enableURLAutomation();
    }

    std::map<std::string, std::string> environment() const {
        return {{"ULVO_PLATFORM", "linux"},
                {"ULVO_DEFAULTS_DIR", defaultsFolder.string()},
                {"ULVO_INSTANCE_NAME", ""},
                {"TMPDIR", dir.path().string()},
                {"XDG_RUNTIME_DIR", runtimeFolder.string()},
                {"XDG_CONFIG_HOME", (dir / "config").string()},
                {"XDG_DATA_HOME", (dir / "data").string()},
                {"XDG_STATE_HOME", (dir / "state").string()},
                {"DISPLAY", server->display()},
                {"WAYLAND_DISPLAY", ""},
                {"QT_QPA_PLATFORM", "xcb"},
                {"ULVO_INTERFACE_SMOKE_TEST", ""}};
    }

    void enableURLAutomation() const { ASSERT_NO_FATAL_FAILURE(test::enableInterfaceURLAutomation(defaultsFolder)); }

    // What the output shows, read with XRRGetCrtcGamma.
    platform::HardwareGammaRamp shown() const {
        platform::HardwareGammaRamp ramp;
        otherProgram->use([&](platform::RandRConnection::Session& session) {
            if (const auto now = platform::RandROutputGammaAccess(session).shown(output)) ramp = now->ramp;
        });
        return ramp;
    }
    void otherProgramLoads(const platform::HardwareGammaRamp& ramp) const {
        bool loaded = false;
        otherProgram->use([&](platform::RandRConnection::Session& session) {
            loaded = platform::RandROutputGammaAccess(session).load(output, ramp);
        });
        ASSERT_TRUE(loaded);
    }

    bool listening() const {
        for (const auto& entry : std::filesystem::directory_iterator(runtimeFolder))
            if (entry.path().extension() == ".socket" && entry.is_socket()) return true;
        return false;
    }

    bool recordExists() const {
        for (const auto& entry : std::filesystem::directory_iterator(runtimeFolder))
            if (entry.path().filename().string().find(".colour-tables-") != std::string::npos) return true;
        return false;
    }

    // Starts the interface and has it apply the night preset to the display through a URL, as a
    // user's automation would; returns once the display shows Ulvo's tables.
    std::unique_ptr<test::BackgroundProcess> startUlvoAndTint(const platform::HardwareGammaRamp& before) {
        auto ulvo = std::make_unique<test::BackgroundProcess>(std::vector<std::string>{ULVO_EXECUTABLE}, environment(),
                                                              dir.path());
        // The URL goes to the running interface once it listens (sent earlier, it could start an
        // interface of its own).
        EXPECT_TRUE(waitForColourTables([&] { return listening() || !ulvo->running(); }, std::chrono::seconds(30)));
        const auto url = "ulvo://apply-safe-preset?preset=night&display=" + std::to_string(display);
        const auto forwarded = test::runCommand({ULVO_EXECUTABLE, url}, environment());
        EXPECT_EQ(forwarded.exitStatus, 0) << forwarded.standardError << ulvo->standardError();
        EXPECT_TRUE(
            waitForColourTables([&] { return shown() != before || !ulvo->running(); }, std::chrono::seconds(30)))
            << ulvo->standardError();
        EXPECT_TRUE(ulvo->running()) << ulvo->standardError();
        return ulvo;
    }
};

// Ulvo's neutral tables: the three channels alike, each entry the identity ramp's (to rounding).
bool showsNeutralTables(const platform::HardwareGammaRamp& ramp) {
    if (ramp.red.empty() || ramp.green != ramp.red || ramp.blue != ramp.red) return false;
    const auto identity = platform::identityHardwareRamp(ramp.red.size());
    for (std::size_t index = 0; index < identity.size(); ++index)
        if (std::abs(static_cast<int>(ramp.red[index]) - static_cast<int>(identity[index])) > 2) return false;
    return true;
}

// Two monitors of a desk, as a kernel driver reports them in the "EDID" property.
const PlantedMonitorEdid deskMonitor{.manufacturer = "AOC", .product = 0x2369, .serial = 0x000004D2, .name = "Desk 24"};
const PlantedMonitorEdid visitingMonitor{
    .manufacturer = "BNQ", .product = 0x7F2B, .serial = 0x00A3F1C5, .name = "Visitor 27"};

// The same desk with a second monitor beside DUMMY0 that nothing tints.
class MonitorSwapOnATintedPort : public ColourTablesGivenBack {
protected:
    MonitorSwapOnATintedPort() { connectedOutputs = 2; }

    // Switches DUMMY0 off, as `xrandr --output DUMMY0 --off` does, or on again at 1024x768
    // (its first mode when it has none of that size), as `xrandr --output DUMMY0 --mode 1024x768`.
    void switchDummy0(bool on) const {
        bool done = false;
        // Through Xlib, as xrandr does.
        const auto xlibProgram = platform::X11Connection::open(server->display());
        ASSERT_TRUE(xlibProgram);
        xlibProgram->use([&](platform::X11Connection::Session& session) {
            const auto& x = session.library();
            auto* xDisplay = reinterpret_cast<Display*>(session.display());
            XRRScreenResources* resources = x.XRRGetScreenResourcesCurrent(xDisplay, session.rootWindow());
            if (!resources) return;
            for (int index = 0; index < resources->noutput && !done; ++index) {
                RROutput id = resources->outputs[index];
                XRROutputInfo* info = x.XRRGetOutputInfo(xDisplay, resources, id);
                if (!info) continue;
                if (std::string(info->name, static_cast<std::size_t>(info->nameLen)) == output && info->ncrtc > 0) {
                    const RRCrtc crtc = info->crtc != None ? info->crtc : info->crtcs[0];
                    RRMode mode = info->nmode > 0 ? info->modes[0] : None;
                    for (int m = 0; m < resources->nmode; ++m)
                        for (int listed = 0; listed < info->nmode; ++listed)
                            if (resources->modes[m].id == info->modes[listed] && resources->modes[m].width == 1024 &&
                                resources->modes[m].height == 768)
                                mode = resources->modes[m].id;
                    session.clearErrors();
                    const Status status =
                        on ? x.XRRSetCrtcConfig(xDisplay, resources, crtc, CurrentTime, 0, 0, mode, RR_Rotate_0, &id, 1)
                           : x.XRRSetCrtcConfig(xDisplay, resources, crtc, CurrentTime, 0, 0, None, RR_Rotate_0,
                                                nullptr, 0);
                    done = status == Success && session.syncAndTakeError() == 0;
                }
                x.XRRFreeOutputInfo(info);
            }
            x.XRRFreeScreenResources(resources);
        });
        ASSERT_TRUE(done) << (on ? "on" : "off");
    }
};

// A monitor plugged into the port of a tinted one never shows that one's tint: it gets neutral
// tables, or its own saved colour; and at the end it is not given the tables recorded for the
// monitor before it.
TEST_F(MonitorSwapOnATintedPort, TheNewMonitorGetsNeutralTablesOrItsOwnColourNeverTheOneBefores) {
    ASSERT_TRUE(server->setEdid("DUMMY0", deskMonitor.bytes()));
    ASSERT_TRUE(server->setEdid("DUMMY1", visitingMonitor.bytes()));
    output = "DUMMY0";
    display = server->outputID("DUMMY0").value_or(0);
    const auto calibration = someoneElsesTables(shown().red.size());
    otherProgramLoads(calibration);
    auto ulvo = startUlvoAndTint(calibration);
    const auto deskTint = shown();
    ASSERT_NE(deskTint, calibration);
    ASSERT_FALSE(showsNeutralTables(deskTint));

    // The desk monitor unplugged, another one plugged into its port.
    ASSERT_NO_FATAL_FAILURE(switchDummy0(false));
    ASSERT_TRUE(server->setEdid("DUMMY0", visitingMonitor.bytes()));
    ASSERT_NO_FATAL_FAILURE(switchDummy0(true));
    EXPECT_TRUE(
        waitForColourTables([&] { return showsNeutralTables(shown()) || !ulvo->running(); }, std::chrono::seconds(30)))
        << "the new monitor keeps the tint of the one before\n"
        << ulvo->standardError();

    // Only its EDID changes, the port stays on (a property event): the desk monitor is back and
    // gets its own colour again; then the visitor once more, and neutral tables again.
    ASSERT_TRUE(server->setEdid("DUMMY0", deskMonitor.bytes()));
    EXPECT_TRUE(waitForColourTables([&] { return shown() == deskTint || !ulvo->running(); }, std::chrono::seconds(30)))
        << ulvo->standardError();
    ASSERT_TRUE(server->setEdid("DUMMY0", visitingMonitor.bytes()));
    EXPECT_TRUE(
        waitForColourTables([&] { return showsNeutralTables(shown()) || !ulvo->running(); }, std::chrono::seconds(30)))
        << "a changed EDID alone goes unnoticed\n"
        << ulvo->standardError();

    // At the end the visitor is not given the desk monitor's calibration.
    ::kill(ulvo->pid(), SIGTERM);
    EXPECT_TRUE(waitForColourTables([&] { return !ulvo->running(); }, std::chrono::seconds(20)));
    const int status = ulvo->stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << ulvo->standardError();
    EXPECT_TRUE(showsNeutralTables(shown()));
    EXPECT_FALSE(recordExists());
    EXPECT_EQ(ulvo->standardError().find("colour tables"), std::string::npos) << ulvo->standardError();
}

TEST_F(ColourTablesGivenBack, AQuitSignalGivesBackExactlyTheTablesAnotherProgramHadLoaded) {
    for (const int quitSignal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(quitSignal);
        const auto before = someoneElsesTables(shown().red.size());
        otherProgramLoads(before);
        ASSERT_EQ(shown(), before);
        auto ulvo = startUlvoAndTint(before);
        ASSERT_NE(shown(), before);
        ASSERT_TRUE(recordExists()) << "the record is written before the first change";

        ::kill(ulvo->pid(), quitSignal);
        EXPECT_TRUE(waitForColourTables([&] { return !ulvo->running(); }, std::chrono::seconds(20)));
        const int status = ulvo->stop();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << ulvo->standardError();
        EXPECT_EQ(shown(), before) << ulvo->standardError();
        EXPECT_FALSE(recordExists());
        EXPECT_EQ(ulvo->standardError().find("colour tables"), std::string::npos) << ulvo->standardError();
    }
}

TEST_F(ColourTablesGivenBack, AfterSIGKILLTheNextStartGivesThemBack) {
    const auto before = someoneElsesTables(shown().red.size());
    otherProgramLoads(before);
    {
        auto crashed = startUlvoAndTint(before);
        ::kill(crashed->pid(), SIGKILL);
        crashed->stop();
    }
    const auto tinted = shown();
    ASSERT_NE(tinted, before) << "a killed process gives nothing back";
    ASSERT_TRUE(recordExists());

    // The killed run saved the night adjustment, and a start with automatic colour on applies it
    // anew (with a record of its own) right after giving the tables back: whether the checks
    // below saw the tables in between was a race. With it off, the give-back is all the next
    // start changes.
    {
        auto opened = platform::JSONFileSettingsSuite::open(
            std::string(platform::JSONFileSettingsSuite::standardSuiteName), defaultsFolder);
        ASSERT_TRUE(opened.defaults);
        auto store = SettingsSuitePreferencesStore::production(
            std::shared_ptr<platform::SettingsSuite>(std::move(opened.defaults)));
        ASSERT_TRUE(store.mutateLatest([](Preferences& preferences) { preferences.autoApplyEnabled = false; }));
    }
    test::BackgroundProcess next({ULVO_EXECUTABLE}, environment(), dir.path());
    // The tables are given back first and the record removed right after, so wait for both.
    EXPECT_TRUE(waitForColourTables([&] { return (shown() == before && !recordExists()) || !next.running(); },
                                    std::chrono::seconds(30)))
        << next.standardError();
    EXPECT_EQ(shown(), before);
    EXPECT_TRUE(next.running()) << next.standardError();
    EXPECT_FALSE(recordExists());
    const int status = next.stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(shown(), before);
    EXPECT_NE(next.standardError().find("gave back the colour tables that an earlier run"), std::string::npos)
        << next.standardError();
}

TEST_F(ColourTablesGivenBack, TablesAnotherProgramLoadedAfterUlvoAreLeftAsTheyAre) {
    const auto before = someoneElsesTables(shown().red.size());
    otherProgramLoads(before);
    auto ulvo = startUlvoAndTint(before);
    auto later = someoneElsesTables(before.red.size());
    for (auto& entry : later.blue) entry = static_cast<std::uint16_t>(entry / 2);
    otherProgramLoads(later);

    const int status = ulvo->stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(shown(), later);
    EXPECT_FALSE(recordExists());
}

} // namespace
} // namespace ulvo
