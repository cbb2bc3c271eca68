/*
 * These tests drive the two-step confirmation that guards emergency recovery: a request arms it, a
 * wait of 0.7 s on the queue makes it ready, and one permission can then be taken before it is
 * idle again. Time passes only through advance on the manual queue, so the phases can be checked
 * just before and at the limit. Clearing or destroying the confirmation has to cancel the pending
 * wait, since a late one would ready a newer request or reach a dead object. The texts are checked
 * apart, with and without a shortcut label.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/ManualMainQueue.h"
#include "Models/HotKeys/HotKeyCombination.h"
#include "Models/Panel/MenuPanelEmergencyRecovery.h"
#include "Models/HotKeys/HotKeyCombination.h"

namespace ulvo {
namespace {

using RecoveryPhase = MenuPanelEmergencyRecoveryConfirmation::Phase;

class MenuPanelEmergencyRecoveryTest : public ::testing::Test {
protected:
    // The order of these members matters. The confirmation takes the queue and counts into
    // changes, so both must be built before it, and C++ destroys members in reverse, so the queue
    // still exists when the confirmation goes away.
    ManualMainQueue queue;
    int changes = 0;
    MenuPanelEmergencyRecoveryConfirmation confirmation{queue, [this] { ++changes; }};
};

TEST_F(MenuPanelEmergencyRecoveryTest, RunIsOfferedOnlyAfterTheArmingDelay) {
    EXPECT_EQ(confirmation.phase(), RecoveryPhase::idle);
    EXPECT_FALSE(confirmation.takeRunPermission()) << "idle never runs";

    confirmation.requestConfirmation();
    EXPECT_EQ(confirmation.phase(), RecoveryPhase::arming);
    EXPECT_FALSE(confirmation.takeRunPermission()) << "a press at once does nothing";
    EXPECT_EQ(confirmation.phase(), RecoveryPhase::arming) << "and leaves the confirmation arming";

    // The two steps meet the limit from below: 0.69 s is still arming, and 0.69 + 0.01 = 0.70 s is
    // ready, so the delay is reached at 0.7 s and not after it.
    queue.advance(0.69);
    EXPECT_EQ(confirmation.phase(), RecoveryPhase::arming);
    queue.advance(0.01);
    EXPECT_EQ(confirmation.phase(), RecoveryPhase::ready);
    // One change for idle to arming and one for arming to ready. The refused permissions in
    // between did not call back.
    EXPECT_EQ(changes, 2);

    EXPECT_TRUE(confirmation.takeRunPermission());
    EXPECT_EQ(confirmation.phase(), RecoveryPhase::idle) << "running returns the row to idle";
    EXPECT_FALSE(confirmation.takeRunPermission()) << "one recovery per confirmation";
    // Taking the permission must leave no wait behind that could later change the idle row.
    EXPECT_EQ(queue.pendingTaskCount(), 0u);
}

TEST_F(MenuPanelEmergencyRecoveryTest, AnEarlierWaitNeverReadiesALaterRequest) {
    confirmation.requestConfirmation();
    // The first wait is stopped with 0.2 s left. If clear left it in the queue, it would fire
    // during the 0.3 s step below and ready the second request too early.
    queue.advance(0.5);
    confirmation.clear();
    EXPECT_EQ(confirmation.phase(), RecoveryPhase::idle);
    confirmation.requestConfirmation();
    queue.advance(0.3); // 0.8 s after the first request, 0.3 s after the second
    EXPECT_EQ(confirmation.phase(), RecoveryPhase::arming);
    queue.advance(0.39);
    EXPECT_EQ(confirmation.phase(), RecoveryPhase::arming);
    queue.advance(0.01);
    EXPECT_EQ(confirmation.phase(), RecoveryPhase::ready) << "0.7 s after the last request";
}

TEST_F(MenuPanelEmergencyRecoveryTest, ClearingFromEitherPhaseLeavesNothingBehind) {
    // At 0.2 s the confirmation is still arming with a wait pending; at 1.0 s it is ready and the
    // wait has already run. Both must clear to idle, and the second pass also shows that a cleared
    // confirmation can be used again.
    for (const double waited : {0.2, 1.0}) {
        confirmation.requestConfirmation();
        queue.advance(waited);
        confirmation.clear();
        EXPECT_EQ(confirmation.phase(), RecoveryPhase::idle) << waited;
        queue.advance(5);
        EXPECT_EQ(confirmation.phase(), RecoveryPhase::idle) << "no late wait readies it; " << waited;
        EXPECT_FALSE(confirmation.takeRunPermission());
    }
    // The count is taken here rather than written as a number, because the loop above has already
    // caused several changes.
    const int before = changes;
    confirmation.clear();
    EXPECT_EQ(changes, before) << "clearing an idle row changes nothing";
}

TEST_F(MenuPanelEmergencyRecoveryTest, DestroyingTheRowCancelsItsWait) {
    {
        // No change callback is given here, so the confirmation has to work without one. The inner
        // block ends its life while the queue lives on, which is the order in which a leftover
        // wait would do harm.
        MenuPanelEmergencyRecoveryConfirmation shortLived{queue};
        shortLived.requestConfirmation();
        EXPECT_EQ(queue.pendingTaskCount(), 1u);
    }
    EXPECT_EQ(queue.pendingTaskCount(), 0u);
    queue.advance(1); // would touch the destroyed row if the wait survived
}

TEST(MenuPanelEmergencyRecoveryText, TextsFollowTheLanguageAndCarryTheShortcut) {
    const std::string label = HotKeyCombination::defaultEmergencyRecovery().displayLabel();
    ASSERT_EQ(label, "Super+Shift+L");
    using namespace MenuPanelEmergencyRecoveryText;
    EXPECT_EQ(idleAccessibilityValue(label, Language::korean), "단축키 Super+Shift+L. 확인이 필요합니다.");
    EXPECT_EQ(idleAccessibilityValue(label, Language::english), "Shortcut Super+Shift+L. Confirmation required.");
    EXPECT_EQ(startHelp(label, Language::english),
              "Restore every connected screen to safe brightness and default colors. Shortcut: Super+Shift+L");
    EXPECT_EQ(startHelp(label, Language::korean),
              "모든 연결된 화면을 안전한 밝기와 기본 화면 색감으로 되돌립니다. 단축키: Super+Shift+L");
    EXPECT_EQ(confirmationAccessibilityValue(false, Language::english),
              "Preparing confirmation. Wait briefly, then Run recovery becomes available. Cancel is available now.");
    // rfind with position 0 can match only at the very start and returns 0 then, so this tests a
    // prefix and leaves the rest of the sentence free to change.
    EXPECT_EQ(confirmationAccessibilityValue(true, Language::english).rfind("Ready. Run recovery restores", 0), 0u);
    EXPECT_EQ(confirmationAccessibilityValue(true, Language::korean).rfind("준비됨. ", 0), 0u);
    EXPECT_EQ(runHelp(Language::english), "Run emergency recovery now.");
    EXPECT_EQ(confirmationCopyKorean(false), "잠시 후 같은 자리의 ‘복구 실행’을 눌러 확인하세요.");
    // The title is a heading; the lower-case name stands only inside sentences.
    EXPECT_EQ(confirmationTitle(Language::english), "Emergency recovery");
    EXPECT_EQ(confirmationTitle(Language::korean), "비상 복구");
    // Where the shortcut cannot work no key is named.
    EXPECT_EQ(idleAccessibilityValue("", Language::english), "Confirmation required.");
    EXPECT_EQ(idleAccessibilityValue("", Language::korean), "확인이 필요합니다.");
    EXPECT_EQ(startHelp("", Language::english),
              "Restore every connected screen to safe brightness and default colors.");
    EXPECT_EQ(startHelp("", Language::korean), "모든 연결된 화면을 안전한 밝기와 기본 화면 색감으로 되돌립니다.");
}

} // namespace
} // namespace ulvo
