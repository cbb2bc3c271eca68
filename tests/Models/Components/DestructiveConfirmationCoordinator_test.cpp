/*
 * Checks how a destructive action waits for confirmation and what its dialog shows. A request
 * stores its copy and action as pending and raises the presented flag; confirming then runs the
 * action, while cancelling or dismissing drops it. Dismissal clears the request through a task
 * posted to the queue, so the tests use a ManualMainQueue and decide themselves when that turn
 * happens. The last test turns a pending request, or none, into dialog texts in Korean and
 * English.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/ManualMainQueue.h"
#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/Components/DestructiveConfirmationDialogContent.h"

namespace ulvo {
namespace {

using ActionKind = DestructiveActionKind;
using ActionStyle = DestructiveConfirmationStyle;

class DestructiveConfirmationCoordinatorTest : public ::testing::Test {
protected:
    // Declared before the coordinator that is built on it, so it is constructed first and
    // destroyed last.
    ManualMainQueue queue;
    DestructiveConfirmationCoordinator coordinator{queue};
    std::vector<std::string> ran;

    // Returns what request returns, which is false when another request is still pending. The
    // action captures the name by value, because it runs after this call has returned, and adds it
    // to ran so that tests can see which actions ran and how often.
    bool file(const std::string& name, ActionKind kind = ActionKind::deletePreset) {
        return coordinator.request(kind, name, confirmationStyle(kind), [this, name] { ran.push_back(name); });
    }
    bool presented() const { return coordinator.confirmationPresented().value(); }
    bool hasPending() const { return coordinator.pending().value().has_value(); }
};

TEST_F(DestructiveConfirmationCoordinatorTest, ConfirmRunsTheActionOnceAfterTheDialogIsGone) {
    std::vector<std::pair<bool, bool>> stateSeenByAction;
    // The action records the coordinator's state at the moment it runs. The expected pair (false,
    // false) means that the request and the presented flag are both cleared before the action
    // starts, so an action sees no trace of its own dialog.
    ASSERT_TRUE(coordinator.request(ActionKind::resetAllSettings, std::nullopt, ActionStyle::destructive,
                                    [&] { stateSeenByAction.emplace_back(hasPending(), presented()); }));
    EXPECT_TRUE(presented());
    ASSERT_TRUE(hasPending());
    EXPECT_EQ(coordinator.pending().value()->copy.title, "모든 Ulvo 설정을 초기화할까요?");
    EXPECT_TRUE(stateSeenByAction.empty()) << "filing a request runs nothing";

    coordinator.confirmPending();
    coordinator.confirmPending(); // nothing pending any more
    // Draining the queue before counting would also reveal a second run that had been posted for
    // later.
    queue.runUntilIdle();
    ASSERT_EQ(stateSeenByAction.size(), 1u);
    EXPECT_EQ(stateSeenByAction.front(), std::make_pair(false, false));
}

TEST_F(DestructiveConfirmationCoordinatorTest, OneConfirmationAtATimeAndCancelRunsNothing) {
    ASSERT_TRUE(file("first"));
    // The id is kept to show that the refused request left the first one in place, and later that
    // a new request gets a different one.
    const auto firstID = coordinator.pending().value()->id;
    EXPECT_FALSE(file("second")) << "a second button while the dialog is up files nothing";
    EXPECT_EQ(coordinator.pending().value()->id, firstID);
    EXPECT_EQ(coordinator.pending().value()->copy.title, "‘first’ 프리셋을 삭제할까요?");

    coordinator.cancelPending();
    queue.runUntilIdle();
    EXPECT_FALSE(hasPending());
    EXPECT_FALSE(presented());
    EXPECT_TRUE(ran.empty());

    ASSERT_TRUE(file("third"));
    EXPECT_NE(coordinator.pending().value()->id, firstID) << "every request has its own id";
    // The queue isn't run between this call and the check, so confirming has to run the action
    // directly and not in a later turn.
    coordinator.confirmPending();
    EXPECT_EQ(ran, std::vector<std::string>{"third"});
}

TEST_F(DestructiveConfirmationCoordinatorTest, DismissalClearsOneTurnLaterUnlessPresentedAgain) {
    // Dismissed by other means (Escape, closing the dialog): the request goes one turn later, and
    // a button pressed in between is still refused.
    ASSERT_TRUE(file("one"));
    // Lowering the flag only posts the clearing. Until the queue runs, the request is still
    // pending, and that is why the next request is refused.
    coordinator.setConfirmationPresented(false);
    EXPECT_TRUE(hasPending());
    EXPECT_FALSE(file("during dismissal"));
    queue.runUntilIdle();
    EXPECT_FALSE(hasPending());
    EXPECT_TRUE(ran.empty());

    // Shown again within the turn: the request stays and can still be confirmed.
    ASSERT_TRUE(file("two"));
    coordinator.setConfirmationPresented(false);
    // The clearing posted by the line above stays in the queue. When it runs it has to notice that
    // the dialog is presented again and leave the request alone.
    coordinator.setConfirmationPresented(true);
    queue.runUntilIdle();
    ASSERT_TRUE(hasPending());
    coordinator.confirmPending();
    EXPECT_EQ(ran, std::vector<std::string>{"two"});
}

TEST_F(DestructiveConfirmationCoordinatorTest, ClearingAfterTheWindowIsGoneDoesNothing) {
    auto owned = std::make_unique<DestructiveConfirmationCoordinator>(queue);
    owned->request(ActionKind::deleteScene, "x", ActionStyle::destructive, [] {});
    owned->setConfirmationPresented(false);
    // Destroys the coordinator while its clearing task still waits in the queue, so the task must
    // not rely on the coordinator being alive.
    owned.reset();
    EXPECT_EQ(queue.runUntilIdle(), 1u) << "the posted clearing runs and finds no coordinator";
}

// Without a request the dialog still has a question and a cancel button, but its confirm title is
// nullopt and its message is empty.
TEST(DestructiveConfirmationDialogContentTest, ShowsThePendingRequestOrTheBareQuestion) {
    ManualMainQueue queue;
    const auto empty = DestructiveConfirmationDialogContent::make(std::nullopt, Language::korean);
    EXPECT_EQ(empty.title, "작업을 확인할까요?");
    EXPECT_EQ(empty.message, "");
    EXPECT_EQ(empty.confirmButtonTitle, std::nullopt);
    EXPECT_EQ(empty.cancelButtonTitle, "취소");

    DestructiveConfirmationRequest request;
    request.copy = confirmationCopy(ActionKind::deleteScene, "Night");
    request.style = ActionStyle::destructive;
    const auto korean = DestructiveConfirmationDialogContent::make(request, Language::korean);
    EXPECT_EQ(korean.title, "‘Night’ 작업 모드를 삭제할까요?");
    EXPECT_EQ(korean.confirmButtonTitle, "작업 모드 삭제");
    EXPECT_TRUE(korean.confirmIsDestructive);
    EXPECT_EQ(korean.message, request.copy.message);

    const auto english = DestructiveConfirmationDialogContent::make(request, Language::english);
    EXPECT_EQ(english.title, "Delete work mode “Night”?");
    EXPECT_EQ(english.cancelButtonTitle, "Cancel");
    EXPECT_NE(english.confirmButtonTitle, korean.confirmButtonTitle);

    // In English the name stays as the user gave it, and a missing name is translated.
    struct NamedCase {
        std::optional<std::string> name;
        const char* englishTitle;
    };
    const NamedCase named[] = {
        {std::nullopt, "Delete preset “the selected item”?"},
        {"선택 모드", "Delete preset “선택 모드”?"},
        {"Night", "Delete preset “Night”?"},
    };
    for (const auto& testCase : named) {
        // A new coordinator for each name, because a request left pending would make the next one
        // refused. Going through request, and not a hand-made copy, also covers how the name
        // travels with the request: “선택 모드” stays Korean, while nullopt becomes “the selected
        // item”.
        DestructiveConfirmationCoordinator filing(queue);
        filing.request(ActionKind::deletePreset, testCase.name, ActionStyle::destructive, [] {});
        EXPECT_EQ(DestructiveConfirmationDialogContent::make(filing.pending().value(), Language::english).title,
                  testCase.englishTitle);
    }

    // The same request is reused with another copy and style, to show that confirmIsDestructive
    // turns false for the standard style.
    request.copy = confirmationCopy(ActionKind::changeDisplayMode, "2560 × 1440");
    request.style = ActionStyle::standard;
    EXPECT_FALSE(DestructiveConfirmationDialogContent::make(request, Language::korean).confirmIsDestructive);
}

} // namespace
} // namespace ulvo
