// The settings window on a real desktop the suite starts: sway without a screen (its headless
// backend), with two outputs, the interface a Wayland client of it and the displays read and moved
// through the compositor's own output management. Skipped where sway or Qt's Wayland platform is
// not installed.

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "App/Interface/ApplicationShell.h"
#include "App/Interface/WindowForegrounding.h"
#include "Models/Layout/DisplayLayoutDrift.h"
#include "Models/Layout/DisplayLayoutRestoreResult.h"
#include "Services/DisplayStore/DeskArrangement.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Support/HeadlessSway.h"
#include "Support/RunCommand.h"
#include "Support/SanitizedBuild.h"
#include "Support/TempDir.h"
#include "Support/XvfbTestCopy.h"
#include "Views/Components/RecentChangeRecoveryPromptView.h"
#include "Views/MainWindow/MainWindowView.h"
#include "Views/Settings/SettingsDisplayCard.h"
#include "Views/Settings/SettingsView.h"
#include "Views/Support/DeferredDeletes.h"
#include "Views/Support/KeyboardWalk.h"
#include "Views/Support/SimulatedViewStore.h"

namespace ulvo {
namespace {

using ulvo::test::pressKeyOnFocus;

// Set for the copy of this test executable that runs as a client of the compositor.
constexpr const char* settingsOnSwayVariable = "ULVO_SETTINGS_FOCUS_ON_SWAY";
// The compositor's IPC socket, for the copy to move an output as the desktop's own settings would.
constexpr const char* settingsOnSwaySocketVariable = "ULVO_SETTINGS_FOCUS_SWAY_IPC";

// The shown top-level window that hangs from `window`.
QWidget* windowOpenedOver(QWidget& window) {
    for (QWidget* candidate : QApplication::topLevelWidgets()) {
        if (candidate != &window && candidate->isVisible() && candidate->parentWidget() &&
            candidate->parentWidget()->window() == &window)
            return candidate;
    }
    return nullptr;
}

// The settings window as a Wayland client of sway, its store over sway's outputs: the compositor,
// not the test, activates each window as it opens and closes, and every change of the layout is
// carried out and read back by the compositor, in its own time.
class SettingsFocusOnSway : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ulvo::test::runsInsideXvfbCopy(settingsOnSwayVariable))
            GTEST_SKIP() << "runs only as the client of the compositor that SettingsFocusOnSwayServer starts";
        ASSERT_EQ(QGuiApplication::platformName(), "wayland");
        ASSERT_TRUE(world.isReady());
        world.store().storedSettings().setLanguage(Language::english);
        ASSERT_TRUE(pumpUntil([this] { return state().displays.value().size() == 2; }))
            << "the store never read the compositor's two outputs";
    }
    void TearDown() override {
        world.queue().runUntilIdle();
        ulvo::test::processDeferredDeletes();
    }

    DisplayStore& store() { return world.store(); }
    const DisplayStoreState& state() { return world.store().state(); }

    // Runs the store's tasks and the window system's events, as the interface's one event loop
    // does, until `done` holds; false when it still does not after a generous bound.
    bool pumpUntil(const std::function<bool()>& done) {
        return world.queue().runUntil(
            [&] {
                QApplication::processEvents(QEventLoop::AllEvents, 10);
                return done();
            },
            ulvo::test::boundForThisBuild(std::chrono::milliseconds(20000)), std::chrono::milliseconds(10));
    }
    void settle() {
        for (int turn = 0; turn < 6; ++turn) {
            world.queue().runUntilIdle();
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
    // sway's own tool, on the compositor the suite started.
    static ulvo::test::CommandResult swaymsg(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(),
                         {*ulvo::test::swayProgramPath("swaymsg"), "-s", std::getenv(settingsOnSwaySocketVariable)});
        return ulvo::test::runCommand(arguments);
    }
    // `output` moved to `x`, 0 from outside Ulvo, as the desktop's own settings move it.
    static bool moveOutputFromOutside(const std::string& output, int x) {
        return swaymsg({"output", output, "position", std::to_string(x), "0"}).exitStatus == 0;
    }
    // Where sway says `output` stands, or -1.
    static std::int64_t swayOutputX(const std::string& output) {
        const auto listed = swaymsg({"-t", "get_outputs", "-r"});
        if (listed.exitStatus != 0) return -1;
        for (const auto& entry : nlohmann::json::parse(listed.standardOutput, nullptr, false))
            if (entry.value("name", "") == output) return entry.at("rect").value("x", std::int64_t{-1});
        return -1;
    }

    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    ulvo::test::SimulatedViewStore world{ulvo::test::SimulatedViewStore::OnDesktop{"wayland"}};
};

// Restore Layout in the application's settings window pressed by keys and confirmed, then undone
// from the window's recovery card by Tab and Space: once the compositor has moved the output back
// and the store has read it, the ring is on Restore Layout, enabled again and in view; not on the
// status line at the window's foot, nor on the button above Restore Layout.
TEST_F(SettingsFocusOnSway, UndoingARestorePutsTheRingBackOnRestoreLayout) {
    store().deskArrangement().saveProtectedDisplayLayout();
    settle();
    ASSERT_TRUE(state().protectedDisplayLayout.value().has_value());
    const auto drifted = [this] { return !store().deskArrangement().protectedDisplayLayoutDrift().empty(); };
    // sway may still be settling the outputs the suite set up and lose a move made meanwhile: the
    // move is made again until sway says it took it.
    ASSERT_TRUE(pumpUntil([] {
        if (swayOutputX("HEADLESS-2") == 1500) return true;
        (void)moveOutputFromOutside("HEADLESS-2", 1500);
        return false;
    })) << "sway never took the move";
    store().refresh(RefreshIntent::explicitUserRefresh);
    ASSERT_TRUE(pumpUntil(drifted)) << "the store never saw the output moved";

    // The application's own windows: the main window, the panel as a window (sway has no tray
    // here) and the settings window as the application builds it, at its fixed size.
    ApplicationShell shell{state(), world.queue(), std::make_shared<NoopWindowForegrounder>(), false};
    shell.installMenuPanel(world.store(), world.fileWriter());
    shell.start();
    ASSERT_TRUE(pumpUntil([&] { return shell.mainWindow().isVisible() && shell.hasFinishedStarting(); }));
    shell.openSettingsWindow();
    QWidget& window = shell.settingsWindow();
    ASSERT_NE(shell.settingsView(), nullptr);
    SettingsView& settings = *shell.settingsView();
    ASSERT_TRUE(pumpUntil([&] { return window.isActiveWindow(); })) << "sway never activated the settings window";
    QPushButton& restore = settings.displayCard().restoreLayoutButton();
    ASSERT_TRUE(pumpUntil([&] { return restore.isVisible() && restore.isEnabled(); })) << "Restore Layout is off";
    settings.scrollArea().ensureWidgetVisible(&restore);
    restore.setFocus(Qt::TabFocusReason);
    settle();
    pressKeyOnFocus(Qt::Key_Space);
    QPointer<QWidget> dialog;
    ASSERT_TRUE(pumpUntil([&] {
        dialog = windowOpenedOver(window);
        return dialog && QApplication::activeWindow() == dialog && QApplication::focusWidget() &&
               QApplication::focusWidget()->window() == dialog.data();
    })) << "Restore Layout opened no confirmation that became active";
    pressKeyOnFocus(Qt::Key_Tab);
    settle();
    ASSERT_TRUE(QApplication::focusWidget() && QApplication::focusWidget()->window() == dialog.data())
        << "Tab left the confirmation";
    pressKeyOnFocus(Qt::Key_Return);
    RecentChangeRecoveryPromptView& offer = settings.recoveryPrompt();
    ASSERT_TRUE(pumpUntil([&] {
        return !drifted() && offer.isVisible() && QApplication::activeWindow() == &window &&
               QApplication::focusWidget() != nullptr;
    })) << "the layout was not restored, or no offer to undo it appeared";

    std::string passed;
    for (int press = 0; press < 150 && QApplication::focusWidget() != &offer.undoButton(); ++press) {
        pressKeyOnFocus(Qt::Key_Tab);
        settle();
        if (QWidget* stop = QApplication::focusWidget()) passed += "\n  " + ulvo::test::keyboardStopName(*stop);
    }
    ASSERT_EQ(QApplication::focusWidget(), &offer.undoButton()) << "Tab never reached Undo; it passed:" << passed;
    pressKeyOnFocus(Qt::Key_Space);
    ASSERT_TRUE(pumpUntil([&] { return !offer.isVisible() && drifted() && restore.isEnabled(); }))
        << "Undo did not move the output back";
    QWidget* viewport = settings.scrollArea().viewport();
    const auto inView = [viewport](QWidget& control) {
        return control.isVisible() &&
               viewport->rect().contains(QRect(control.mapTo(viewport, QPoint(0, 0)), control.size()));
    };
    // The compositor reports the move back, and the store reads the outputs again, in its own time.
    (void)pumpUntil([&] { return QApplication::focusWidget() == &restore && inView(restore); });
    settle();
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "nothing has the focus";
    EXPECT_EQ(focused, &restore) << "the ring went to " << ulvo::test::keyboardStopName(*focused) << " ("
                                 << focused->metaObject()->className() << ")";
    EXPECT_TRUE(inView(*focused)) << ulvo::test::keyboardStopName(*focused) << " is out of view";
    EXPECT_EQ(windowOpenedOver(window), nullptr) << "a confirmation opened";
}

// Whether Qt's Wayland platform is installed beside the Qt in use.
bool qtWaylandPlatformInstalled() {
    const auto folder =
        std::filesystem::path(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString()) / "platforms";
    return std::filesystem::exists(folder / "libqwayland-generic.so") ||
           std::filesystem::exists(folder / "libqwayland-egl.so");
}

// Starts sway without a screen, with two outputs side by side, and runs the test above in a copy of
// this executable as its Wayland client (the interface's platform is chosen once per process).
TEST(SettingsFocusOnSwayServer, TheRingGoesBackToRestoreLayoutAfterUndoOnSway) {
    if (ulvo::test::runsInsideXvfbCopy(settingsOnSwayVariable)) GTEST_SKIP() << "already the compositor's client";
    if (!ulvo::test::swayProgramPath("sway") || !ulvo::test::swayProgramPath("swaymsg"))
        GTEST_SKIP() << "sway is not installed (scripts/setup --test installs it)";
    if (::geteuid() == 0 && !ulvo::test::swayProgramPath("setpriv"))
        GTEST_SKIP() << "running as root needs setpriv to start sway as another user";
    if (!qtWaylandPlatformInstalled()) GTEST_SKIP() << "Qt's Wayland platform (qt6-wayland) is not installed";
    const ulvo::test::TempDir folder;
    const auto runtime = folder / "runtime";
    std::filesystem::create_directories(runtime);
    ulvo::test::HeadlessSway sway(runtime);
    ASSERT_TRUE(sway.ready()) << sway.whyNotReady();
    for (const auto& command :
         std::vector<std::vector<std::string>>{{"create_output"},
                                               {"output", "HEADLESS-1", "mode", "1280x800", "position", "0", "0"},
                                               {"output", "HEADLESS-2", "mode", "1024x768", "position", "1280", "0"}}) {
        const auto result = sway.swaymsg(command);
        ASSERT_EQ(result.exitStatus, 0) << result.standardOutput << result.standardError;
    }
    ASSERT_EQ(sway.outputs().size(), 2u);
    const auto copy = ulvo::test::runCommand(
        {"/proc/self/exe", "--gtest_filter=SettingsFocusOnSway.UndoingARestorePutsTheRingBackOnRestoreLayout"},
        {{settingsOnSwayVariable, "1"},
         {settingsOnSwaySocketVariable, sway.ipcSocketPath()},
         {"WAYLAND_DISPLAY", sway.socketPath()},
         {"XDG_RUNTIME_DIR", runtime.string()},
         {"XDG_SESSION_TYPE", "wayland"},
         {"QT_QPA_PLATFORM", "wayland"},
         {"DISPLAY", ""},
         // Qt's Wayland plugin keeps the compositor's globals to the end; a sanitized build tells them
         // from a proxy of Ulvo's own only by the plugin's frames, which a full unwind keeps.
         {"ASAN_OPTIONS", ulvo::test::addressOptionsWithFullAllocationStacks()}});
    ulvo::test::expectXvfbCopyPassedItsTest(copy);
}

} // namespace
} // namespace ulvo
