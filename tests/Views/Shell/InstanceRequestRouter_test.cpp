#include <QApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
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

// Runs the event loop and the main queue until `done` holds; the limit of real time only ends a
// failing test.
bool spinRouterEventLoopUntil(ManualMainQueue& queue, const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        queue.runUntilIdle();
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
    // What the store says of each URL it did not carry out, by URL.
    std::map<std::string, std::string> refusals;
    // The answers later starts got, in order.
    std::vector<std::string> answers;

    void SetUp() override {
        shell.setAutomationURLHandler([this](const ParsedAutomationURL& url) -> std::optional<std::string> {
            storeURLs.push_back(url.text);
            if (const auto refusal = refusals.find(url.text); refusal != refusals.end()) return refusal->second;
            return std::nullopt;
        });
        shell.start();
        shell.mainWindow().hide();
        // The hidden window is never painted: the start goes on once its wait for the paint is over.
        ASSERT_TRUE(spinRouterEventLoopUntil(queue, [this] {
            queue.advance(0.1);
            return shell.hasFinishedStarting();
        }));
        foregrounder->presented = 0;
    }

    InstanceRequestRouter::AnswerLine answerRecorder() {
        return [this](const std::string& line) { answers.push_back(line); };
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
    router.handle(InstanceRequest::openURL("ulvo://apply-safe-scene?scene=work&scope=all-visible"), answerRecorder());
    QCoreApplication::processEvents();
    EXPECT_TRUE(storeURLs.empty()) << "no display is known yet";
    EXPECT_FALSE(router.acceptingURLs());

    state.displays = oneDisplay();
    // Not from inside the publishing itself.
    EXPECT_TRUE(storeURLs.empty());
    ASSERT_TRUE(spinRouterEventLoopUntil(queue, [&] { return storeURLs.size() == 2; }));
    EXPECT_EQ(storeURLs, (std::vector<std::string>{"ulvo://apply-safe-preset?preset=night&display=2",
                                                   "ulvo://apply-safe-scene?scene=work&scope=all-visible"}));
    // From now on at once; applying a preset does not pull the window forward.
    router.openURL("quillane:diagnostics");
    EXPECT_EQ(storeURLs.back(), "quillane:diagnostics");
    EXPECT_FALSE(shell.mainWindow().isVisible());
}

// A later start is answered once its URL has been carried out, which may be after the wait for
// the displays; a URL the store did not carry out is answered with what the store said of it.
TEST_F(InstanceRequestRouterTest, ALaterStartIsAnsweredWithTheOutcomeOnceItsURLWasCarriedOut) {
    const std::string refused = "ulvo://apply-safe-preset?preset=night&scope=all-visible";
    const std::string reason =
        "설정을 저장할 수 없어 자동화 프리셋을 적용하지 않았습니다: Cannot take the lock file /d/a.lock";
    refusals[refused] = reason;
    InstanceRequestRouter router(shell, state.displays, 60000);
    router.handle(InstanceRequest::openURL(refused), answerRecorder());
    router.handle(InstanceRequest::openURL("ulvo://open"), answerRecorder());
    QCoreApplication::processEvents();
    EXPECT_TRUE(answers.empty()) << "not answered before it was carried out";

    state.displays = oneDisplay();
    ASSERT_TRUE(spinRouterEventLoopUntil(queue, [&] { return answers.size() == 2; }));
    EXPECT_EQ(answers, (std::vector<std::string>{InstanceMessage::notCarriedOutAnswer(reason), "ok\n"}));

    answers.clear();
    router.handle(InstanceRequest::activate(), answerRecorder());
    router.handle(InstanceRequest::openURL(refused), answerRecorder());
    EXPECT_EQ(answers, (std::vector<std::string>{"ok\n", InstanceMessage::notCarriedOutAnswer(reason)}));
    const auto decoded = InstanceMessage::decodeAnswer(answers.back());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->reason, reason);
    EXPECT_EQ(decoded->status, 3);
}

// A URL may keep the main thread waiting (for a settings lock another program holds): one given at
// the start follows the start, the main window on screen, even where the displays are known before.
TEST_F(InstanceRequestRouterTest, URLsOfTheStartWaitForTheStartEvenWhereTheDisplaysAreKnown) {
    ApplicationShell starting{state, queue, foregrounder, false};
    std::vector<std::string> carriedOut;
    starting.setAutomationURLHandler([&carriedOut](const ParsedAutomationURL& url) -> std::optional<std::string> {
        carriedOut.push_back(url.text);
        return std::nullopt;
    });
    starting.start();
    starting.mainWindow().hide();
    state.displays = oneDisplay();
    InstanceRequestRouter router(starting, state.displays, 0);
    router.openURL("ulvo://apply-safe-preset?preset=night&display=2");
    // The displays are known and their wait is over (the toolkit's events); the start, which goes on
    // on the main queue once the window was painted, is not.
    for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_FALSE(starting.hasFinishedStarting());
    EXPECT_TRUE(carriedOut.empty());
    EXPECT_FALSE(router.acceptingURLs());

    ASSERT_TRUE(spinRouterEventLoopUntil(queue, [&] {
        queue.advance(0.1);
        return !carriedOut.empty();
    }));
    EXPECT_TRUE(starting.hasFinishedStarting());
    EXPECT_EQ(carriedOut, (std::vector<std::string>{"ulvo://apply-safe-preset?preset=night&display=2"}));
    EXPECT_TRUE(router.acceptingURLs());
}

TEST_F(InstanceRequestRouterTest, WithoutDisplaysTheURLsGoWhenTheWaitIsOver) {
    InstanceRequestRouter router(shell, state.displays, 0);
    router.openURL("ulvo://apply-safe-preset?preset=night&display=2");
    ASSERT_TRUE(spinRouterEventLoopUntil(queue, [&] { return router.acceptingURLs(); }));
    EXPECT_EQ(storeURLs, (std::vector<std::string>{"ulvo://apply-safe-preset?preset=night&display=2"}));
}

TEST_F(InstanceRequestRouterTest, ABareLaterStartAndAnOpenURLBringTheMainWindowForward) {
    state.displays = oneDisplay();
    InstanceRequestRouter router(shell, state.displays, 60000);
    ASSERT_TRUE(spinRouterEventLoopUntil(queue, [&] { return router.acceptingURLs(); }));

    router.handle(InstanceRequest::activate(), answerRecorder());
    EXPECT_TRUE(shell.mainWindow().isVisible());
    EXPECT_GT(foregrounder->presented, 0);
    EXPECT_TRUE(storeURLs.empty()) << "a bare start is no URL";

    shell.mainWindow().hide();
    const int presentedBefore = foregrounder->presented;
    router.handle(InstanceRequest::openURL("ULVO://OPEN/"), answerRecorder());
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
