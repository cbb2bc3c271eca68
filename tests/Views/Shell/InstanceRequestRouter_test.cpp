#include <QApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/Interface/ApplicationShell.h"
#include "App/Interface/InstanceMessage.h"
#include "App/Interface/InstanceRequestRouter.h"
#include "App/Interface/WindowForegrounding.h"
#include "Foundation/ManualMainQueue.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/MainWindow/MainWindowView.h"
#include "Views/Support/IsolatedDefaultsFolder.h"

namespace ulvo::test {
namespace {

class CountingRouterForegrounder final : public WindowForegrounding {
public:
    int presented = 0;
    void presentUserRequestedWindow() override { ++presented; }
};

// Runs the event loop until `done` holds; the limit of real time only ends a failing test.
bool spinRouterEventLoopUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

class InstanceRequestRouterTest : public ::testing::Test {
protected:
    IsolatedDefaultsFolder defaults;
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    ManualMainQueue queue;
    DisplayStoreState state;
    std::shared_ptr<CountingRouterForegrounder> foregrounder = std::make_shared<CountingRouterForegrounder>();
    ApplicationShell shell{state, queue, foregrounder, false};
    std::vector<std::string> storeURLs;

    void SetUp() override {
        shell.setAutomationURLHandler([this](const ParsedAutomationURL& url) { storeURLs.push_back(url.text); });
        shell.start();
        shell.mainWindow().hide();
        foregrounder->presented = 0;
    }

    static std::vector<DisplaySnapshot> oneDisplay() {
        DisplaySnapshot display;
        display.id = 2;
        display.name = "Display 2";
        return {display};
    }
};

TEST_F(InstanceRequestRouterTest, URLsWaitForTheFirstDisplaysAndThenGoInTheirOrder) {
    // A wait far longer than the test: only the displays can let the URLs through.
    InstanceRequestRouter router(shell, state.displays, 60000);
    router.openURL("ulvo://apply-safe-preset?preset=night&display=2");
    router.handle(InstanceRequest::openURL("ulvo://apply-safe-scene?scene=work&scope=all-visible"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(storeURLs.empty()) << "no display is known yet";
    EXPECT_FALSE(router.acceptingURLs());

    state.displays = oneDisplay();
    // Not from inside the publishing itself.
    EXPECT_TRUE(storeURLs.empty());
    ASSERT_TRUE(spinRouterEventLoopUntil([&] { return storeURLs.size() == 2; }));
    EXPECT_EQ(storeURLs, (std::vector<std::string>{"ulvo://apply-safe-preset?preset=night&display=2",
                                                   "ulvo://apply-safe-scene?scene=work&scope=all-visible"}));
    // From now on at once; applying a preset does not pull the window forward.
    router.openURL("quillane:diagnostics");
    EXPECT_EQ(storeURLs.back(), "quillane:diagnostics");
    EXPECT_FALSE(shell.mainWindow().isVisible());
}

TEST_F(InstanceRequestRouterTest, WithoutDisplaysTheURLsGoWhenTheWaitIsOver) {
    InstanceRequestRouter router(shell, state.displays, 0);
    router.openURL("ulvo://apply-safe-preset?preset=night&display=2");
    ASSERT_TRUE(spinRouterEventLoopUntil([&] { return router.acceptingURLs(); }));
    EXPECT_EQ(storeURLs, (std::vector<std::string>{"ulvo://apply-safe-preset?preset=night&display=2"}));
}

TEST_F(InstanceRequestRouterTest, ABareLaterStartAndAnOpenURLBringTheMainWindowForward) {
    state.displays = oneDisplay();
    InstanceRequestRouter router(shell, state.displays, 60000);
    ASSERT_TRUE(spinRouterEventLoopUntil([&] { return router.acceptingURLs(); }));

    router.handle(InstanceRequest::activate());
    EXPECT_TRUE(shell.mainWindow().isVisible());
    EXPECT_GT(foregrounder->presented, 0);
    EXPECT_TRUE(storeURLs.empty()) << "a bare start is no URL";

    shell.mainWindow().hide();
    const int presentedBefore = foregrounder->presented;
    router.handle(InstanceRequest::openURL("ULVO://OPEN/"));
    EXPECT_EQ(storeURLs, (std::vector<std::string>{"ULVO://OPEN/"})) << "the store still hears of it";
    EXPECT_TRUE(shell.mainWindow().isVisible());
    EXPECT_GT(foregrounder->presented, presentedBefore);

    // A URL the grammar refuses reaches the store, which reports it; nothing comes forward.
    shell.mainWindow().hide();
    router.openURL("ulvo://open?x=1");
    EXPECT_EQ(storeURLs.size(), 2u);
    EXPECT_FALSE(shell.mainWindow().isVisible());
}

} // namespace
} // namespace ulvo::test
