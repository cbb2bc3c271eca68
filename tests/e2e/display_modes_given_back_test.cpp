// A mode switched by Ulvo lasts while it runs, on an X server that keeps what a client set: the
// mode from before is given back when the run ends and, after a crash, by the next start, read
// back with xrandr, the desktop's own tool. Skipped where Xorg's dummy driver is missing.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Linux/X11/RandRConnection.h"
#include "Platform/Linux/X11/RandRDisplayBackend.h"
#include "Platform/PlatformErrors.h"
#include "Support/RunCommand.h"
#include "Support/TempDir.h"
#include "Support/XorgDummyServer.h"

namespace ulvo {
namespace {

class DisplayModesGivenBack : public ::testing::Test {
protected:
    test::TempDir dir;
    std::unique_ptr<test::XorgDummyServer> server;

    void SetUp() override {
        std::string problem;
        server = test::XorgDummyServer::start(dir.path(), &problem, 1);
        if (!server) GTEST_SKIP() << problem;
    }

    // A run of Ulvo's display list on the server, keeping its record of modes in `dir`.
    struct ModeRun {
        std::shared_ptr<platform::RandRDisplayPlatform> displays;
        std::unique_ptr<platform::SnapshotDisplayModeRestoration> restoration;
    };
    ModeRun start() {
        std::string problem;
        auto connection = platform::RandRConnection::open(server->display(), &problem);
        EXPECT_TRUE(connection) << problem;
        ModeRun run;
        run.displays = std::make_shared<platform::RandRDisplayPlatform>(connection);
        run.restoration =
            std::make_unique<platform::SnapshotDisplayModeRestoration>(run.displays, "linux||" + server->display());
        return run;
    }

    // DUMMY0's current mode as xrandr prints it ("1920x1080").
    std::string xrandrCurrentMode() const {
        const auto printed = test::runCommand({"/usr/bin/xrandr", "--display", server->display(), "--query"});
        std::istringstream lines(printed.standardOutput);
        bool inDummy0 = false;
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line[0] != ' ') inDummy0 = line.rfind("DUMMY0 ", 0) == 0;
            if (inDummy0 && line.find('*') != std::string::npos) {
                std::istringstream words(line);
                std::string size;
                words >> size;
                return size;
            }
        }
        return {};
    }

    // Switches DUMMY0 to a mode of another size than it shows; the size switched to.
    std::string switchToAnotherMode(platform::RandRDisplayPlatform& displays) {
        const auto list = displays.activeDisplayList();
        EXPECT_FALSE(list.displays.empty());
        if (list.displays.empty()) return {};
        const auto display = list.displays[0];
        const auto current = displays.currentMode(display);
        const auto modes = displays.allModes(display, true);
        EXPECT_TRUE(current && modes);
        if (!current || !modes) return {};
        for (const auto& mode : *modes) {
            if (mode.pixelWidth == current->pixelWidth && mode.pixelHeight == current->pixelHeight) continue;
            if (mode.pixelWidth > current->pixelWidth) continue;
            EXPECT_EQ(displays.setMode(display, mode), platform::DisplayErrorCode::success)
                << displays.lastConfigurationProblem();
            return std::to_string(mode.pixelWidth) + "x" + std::to_string(mode.pixelHeight);
        }
        ADD_FAILURE() << "DUMMY0 offers no smaller mode";
        return {};
    }
};

TEST_F(DisplayModesGivenBack, TheModeFromBeforeComesBackWhenTheRunEndsAndAfterACrash) {
    const auto before = xrandrCurrentMode();
    const auto printed = test::runCommand({"/usr/bin/xrandr", "--display", server->display(), "--query"});
    ASSERT_FALSE(before.empty()) << "xrandr (x11-xserver-utils) ended with " << printed.exitStatus << ": "
                                 << printed.standardOutput << printed.standardError;
    {
        auto run = start();
        run.restoration->keepRecord(dir.path(), "instance");
        const auto switched = switchToAnotherMode(*run.displays);
        ASSERT_EQ(xrandrCurrentMode(), switched);
        const auto report = run.restoration->giveBack();
        EXPECT_EQ(report.restored, std::vector<std::string>{"DUMMY0"});
        EXPECT_EQ(xrandrCurrentMode(), before) << "given back when the run ends";
    }
    {
        auto crashed = start();
        crashed.restoration->keepRecord(dir.path(), "instance");
        const auto switched = switchToAnotherMode(*crashed.displays);
        ASSERT_EQ(xrandrCurrentMode(), switched);
        // Ends without giving back: X keeps the mode.
    }
    EXPECT_NE(xrandrCurrentMode(), before);
    auto next = start();
    EXPECT_EQ(next.restoration->keepRecord(dir.path(), "instance").restored, std::vector<std::string>{"DUMMY0"});
    EXPECT_EQ(xrandrCurrentMode(), before) << "given back by the next start";
    next.restoration->giveBack();
}

} // namespace
} // namespace ulvo
