/*
 * Checks what the menu panel's requests do and in which order, by letting every collaborator
 * append a text to one shared list of steps. The platform actions, the confirmation callback and
 * an observer of navigation targets all write there, so one comparison covers both content and
 * order. Work put on the manual queue waits until a test runs it, which separates what happens at
 * once from what happens on later turns. The pending target is static state, so the fixture clears
 * it before and after each test.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/ManualMainQueue.h"
#include "Models/Navigation/MainWindowNavigationRequests.h"
#include "Models/Panel/MenuPanelWindowRequests.h"

namespace ulvo {
namespace {

class MenuPanelWindowRequestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainWindowNavigationRequests::setPendingTarget(std::nullopt);
        // The notice records the pending target as the observer sees it. A target stored only
        // after the observers were told would read "pending=none" and fail the comparisons.
        observer = MainWindowNavigationRequests::addTargetRequestObserver([this](const std::string& raw) {
            steps.push_back("notice " + raw + " pending=" +
                            (MainWindowNavigationRequests::pendingTarget()
                                 ? rawValue(*MainWindowNavigationRequests::pendingTarget())
                                 : std::string("none")));
        });
    }
    void TearDown() override {
        // The observer captures this, so it must be removed before the fixture is destroyed.
        MainWindowNavigationRequests::removeTargetRequestObserver(observer);
        MainWindowNavigationRequests::setPendingTarget(std::nullopt);
    }

    MenuPanelPlatformActions recordingActions() {
        return {[this] { steps.push_back("dismiss"); }, [this] { steps.push_back("open main"); },
                [this] { steps.push_back("open settings"); }, [this] { steps.push_back("activate"); },
                [this] { steps.push_back("terminate"); }};
    }

    // Members are initialised in this order: the queue has to exist before requests is built with
    // it.
    ManualMainQueue queue;
    std::vector<std::string> steps;
    int observer = 0;
    MenuPanelWindowRequests requests{queue, recordingActions(), [this] { steps.push_back("clear confirmation"); }};
};

TEST_F(MenuPanelWindowRequestsTest, OpeningAtATargetActivatesFirstThenNavigatesOnALaterTurn) {
    requests.openMainWindowFromMenu(MainWindowTarget::adjustColorFineTuning);
    EXPECT_EQ(steps, (std::vector<std::string>{"clear confirmation", "dismiss", "open main"}))
        << "activation and navigation wait for the next turns";
    EXPECT_FALSE(MainWindowNavigationRequests::pendingTarget());
    queue.runUntilIdle();
    EXPECT_EQ(steps, (std::vector<std::string>{"clear confirmation", "dismiss", "open main", "activate",
                                               "notice adjustColorFineTuning pending=adjustColorFineTuning"}));
    // Telling the observers does not use the target up; it stays until it is consumed.
    EXPECT_EQ(MainWindowNavigationRequests::consumePendingTarget(), MainWindowTarget::adjustColorFineTuning)
        << "a window that opens later finds the target";
    EXPECT_FALSE(MainWindowNavigationRequests::pendingTarget()) << "consumed once";
}

TEST_F(MenuPanelWindowRequestsTest, FooterActionsLeaveThePanelBeforeAnythingElse) {
    struct Case {
        void (MenuPanelWindowRequests::*action)();
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {&MenuPanelWindowRequests::openMainWindow, {"clear confirmation", "dismiss", "open main", "activate"}},
        {&MenuPanelWindowRequests::openSettings, {"clear confirmation", "dismiss", "open settings", "activate"}},
        {&MenuPanelWindowRequests::quit, {"clear confirmation", "dismiss", "terminate"}},
    };
    for (const auto& c : cases) {
        // The list is shared by all cases, so each one starts from an empty list.
        steps.clear();
        (requests.*c.action)();
        queue.runUntilIdle();
        EXPECT_EQ(steps, c.expected);
    }
    EXPECT_FALSE(MainWindowNavigationRequests::pendingTarget()) << "the footer opens the window without a target";
}

TEST_F(MenuPanelWindowRequestsTest, QueuedBlocksOutliveThePanel) {
    {
        MenuPanelWindowRequests shortLived{queue, recordingActions(), {}};
        shortLived.openMainWindowFromMenu(MainWindowTarget::modesPresets);
    }
    // Drops the steps made during the call, so the rest can only come from the queue.
    steps.clear();
    // The requests object is already destroyed here, so the queued blocks must own what they use.
    queue.runUntilIdle();
    EXPECT_EQ(steps, (std::vector<std::string>{"activate", "notice modesPresets pending=modesPresets"}));
}

} // namespace
} // namespace ulvo
