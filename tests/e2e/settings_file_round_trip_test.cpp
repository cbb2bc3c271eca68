#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Support/RunCommand.h"
#include "Support/XvfbKeyboardServer.h"

namespace ulvo {
namespace {

// The settings window's file round trip (export the settings, change them, import the file
// through the preview with its display mapping, the settings are back in the store and on disk)
// on a real X server: the interface tests' own round trip runs again in a process of its own on
// a private Xvfb with the xcb platform instead of the offscreen one. The file panels are answered
// by the test (their paths are injected), everything else is the application's own: the settings
// view, its sheets, the store over a simulated world and the defaults written to disk.
TEST(SettingsFileRoundTripUnderXvfb, ExportedSettingsComeBackThroughThePreview) {
    const auto interfaceTests = std::filesystem::path(ULVO_EXECUTABLE).parent_path() / "tests" / "ulvo_views_tests";
    if (!std::filesystem::exists(interfaceTests)) GTEST_SKIP() << "the interface tests are not built";
    std::string problem;
    const auto xvfb = test::XvfbKeyboardServer::start(&problem, {}, "1280x1024x24");
    if (!xvfb) GTEST_SKIP() << "no Xvfb: " << problem;

    const auto run = test::runCommand(
        {interfaceTests.string(), "--gtest_filter=SettingsFilesCardTest.ExportedSettingsComeBackThroughThePreview"},
        {{"DISPLAY", xvfb->display()},
         {"QT_QPA_PLATFORM", "xcb"},
         {"WAYLAND_DISPLAY", ""},
         {"ULVO_PLATFORM", "simulated"},
         {"ULVO_EXPECTED_QPA_PLATFORM", "xcb"}});
    EXPECT_EQ(run.exitStatus, 0) << run.standardOutput << run.standardError;
    EXPECT_NE(run.standardOutput.find("[  PASSED  ] 1 test"), std::string::npos) << run.standardOutput;
}

} // namespace
} // namespace ulvo
