/*
 * Checks when the application is brought to the front for a window. A fake gateway records what
 * the coordinator asks of the system, and a counting foregrounder shows how often the delegate
 * asks for a window to be presented on focus changes and reopen requests. The last test uses the
 * Qt gateway with real windows and looks at which one ends up with the focus.
 */
#include <QGuiApplication>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "App/Interface/ApplicationDelegate.h"
#include "App/Interface/WindowForegrounding.h"

namespace ulvo::test {
namespace {

// Logs calls in order, so that a test can check sequence as well as number. Activating doesn't
// change the active flag; the test sets it by hand.
class RecordingForegroundGateway final : public ApplicationForegroundGateway {
public:
    bool active = false;
    std::vector<std::string> calls;
    bool isActive() const override { return active; }
    void activateForUserRequestedWindow() override { calls.push_back("activate"); }
    void arrangeWindowsInFront() override { calls.push_back("arrange"); }
};

class CountingForegrounder final : public WindowForegrounding {
public:
    int presented = 0;
    void presentUserRequestedWindow() override { ++presented; }
};

// An inactive application must be activated before its windows are arranged, and comparing whole
// vectors pins that order. Each round takes a new gateway, so the log starts empty.
TEST(WindowForegroundCoordinator, ActivatesOnlyWhenInactiveAndAlwaysArranges) {
    for (const bool active : {false, true}) {
        const auto gateway = std::make_shared<RecordingForegroundGateway>();
        gateway->active = active;
        WindowForegroundCoordinator coordinator(gateway);
        coordinator.presentUserRequestedWindow();
        const std::vector<std::string> expected =
            active ? std::vector<std::string>{"arrange"} : std::vector<std::string>{"activate", "arrange"};
        EXPECT_EQ(gateway->calls, expected);
    }
}

class ApplicationDelegateTest : public ::testing::Test {
protected:
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QGuiApplication application{argc, argv};
    // The delegate's initialiser uses this pointer, so it must be declared first. The test keeps
    // its own share in order to read the count.
    std::shared_ptr<CountingForegrounder> foregrounder = std::make_shared<CountingForegrounder>();
    ApplicationDelegate delegate{foregrounder};
};

// Calls the delegate's handler directly, so none of the windows has to be shown or focused. A
// popup and a tool window are recognised by their flags, while the marked one has ordinary flags
// and depends on markPanelWindow.
TEST_F(ApplicationDelegateTest, OrdinaryWindowsBringTheApplicationForwardPanelsDoNot) {
    QWindow ordinary;
    QWindow popup;
    popup.setFlags(Qt::Popup);
    QWindow tool;
    tool.setFlags(Qt::Tool);
    QWindow marked;
    markPanelWindow(marked);
    struct Case {
        const char* what;
        QWindow* window;
        int presented;
    };
    const Case cases[] = {{"main or settings window", &ordinary, 1},
                          {"tray popup", &popup, 0},
                          {"tool panel", &tool, 0},
                          {"window marked as a panel", &marked, 0},
                          {"no window", nullptr, 0}};
    for (const auto& c : cases) {
        // The counter is shared by all cases, so it is reset to keep each expectation at 0 or 1.
        foregrounder->presented = 0;
        delegate.windowDidBecomeKey(c.window);
        EXPECT_EQ(foregrounder->presented, c.presented) << c.what;
    }
}

// The return value is true in both cases; visible windows affect only the count, which isn't reset
// between the two calls.
TEST_F(ApplicationDelegateTest, ReopenForegroundsOnlyWithVisibleWindowsAndAlwaysContinues) {
    EXPECT_TRUE(delegate.applicationShouldHandleReopen(false));
    EXPECT_EQ(foregrounder->presented, 0);
    EXPECT_TRUE(delegate.applicationShouldHandleReopen(true));
    EXPECT_EQ(foregrounder->presented, 1);
}

TEST_F(ApplicationDelegateTest, FocusObservationIsInstalledOnceAndReportsFocusChanges) {
    EXPECT_FALSE(delegate.observesKeyWindows());
    delegate.applicationDidFinishLaunching();
    // The second launch call is deliberate: if it connected again, the single ordinary window
    // below would be counted twice and give 2.
    delegate.applicationDidFinishLaunching();
    EXPECT_TRUE(delegate.observesKeyWindows());
    // The signal the observation listens to: a second installation would count twice.
    emit application.focusWindowChanged(nullptr);
    QWindow ordinary;
    emit application.focusWindowChanged(&ordinary);
    EXPECT_EQ(foregrounder->presented, 1);
}

TEST_F(ApplicationDelegateTest, QtGatewayActivatesTheRequestedOrdinaryWindowNeverAPanel) {
    const auto gateway = makeQtApplicationForegroundGateway();
    QWindow settings;
    settings.show();
    QWindow panel;
    markPanelWindow(panel);
    panel.show();
    // The panel must hold the focus first, otherwise finding it on the settings window later would
    // prove nothing.
    panel.requestActivate();
    QCoreApplication::processEvents();
    ASSERT_EQ(QGuiApplication::focusWindow(), &panel) << "the panel has the focus to begin with";

    gateway->activateForUserRequestedWindow();
    gateway->arrangeWindowsInFront();
    // Focus changes arrive through the event loop, so pending events are processed before the
    // result is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::focusWindow(), &settings);
    EXPECT_TRUE(gateway->isActive());
}

} // namespace
} // namespace ulvo::test
