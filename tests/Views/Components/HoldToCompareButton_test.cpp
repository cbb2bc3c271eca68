/*
 * Drives a hold-to-compare button through synthetic mouse, key, accessibility and
 * application-state events, and checks each step from two sides: what the button reports and what
 * the display store records. Comparing is begun either by a held mouse press or by a toggle from
 * the keyboard or the accessibility action. The tests then cover the ways it ends: release, a
 * second toggle, the application going inactive, and hiding. Status texts are collected only after
 * watching starts, so a test subscribes just before the input whose messages it counts.
 */
#include <QAccessible>
#include <QKeyEvent>
#include <QLabel>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Views/Components/ComponentViewFixture.h"
#include "Views/Components/HoldToCompareButton.h"
#include "Services/DisplayStore/ColorRecovery.h"
#include "Services/DisplayStore/StoredSettings.h"

namespace ulvo::test {
namespace {

class HoldToCompareButtonTest : public ComponentViewFixture {
protected:
    // Every status message the store sets from now on.
    std::vector<std::string> statuses;
    // Its callback writes to statuses through this. Being declared after that vector, it is
    // destroyed before it.
    Subscription statusWatch;

    // The first text delivered after subscribing is dropped, whatever it says, so only later
    // messages are counted. Calling this does not clear texts already collected.
    void watchStatuses() {
        bool initial = true;
        // The flag is captured by value because the local is gone once this method returns;
        // mutable lets the callback flip its own copy.
        statusWatch = state().statusMessage.subscribe([this, initial](const std::string& text) mutable {
            if (initial) {
                initial = false;
                return;
            }
            statuses.push_back(text);
        });
    }
    // A display without a recovery snapshot counts as not comparing, so a false result covers both
    // no snapshot and a snapshot in another mode.
    bool displayShowsStockColours(DisplayID displayID) {
        const auto snapshot = store().colorRecovery().recoverySnapshot(displayID);
        return snapshot && snapshot->mode == EffectRecoveryMode::comparingStock;
    }
};

TEST_F(HoldToCompareButtonTest, HoldingShowsOriginalColoursUntilReleaseEvenOutsideTheCard) {
    const DisplayID display = firstDisplayID();
    ASSERT_NE(display, 0u);
    HoldToCompareButton button(*context, display, true, false);
    button.resize(320, 70);
    button.show();
    watchStatuses();

    sendMouse(button, QEvent::MouseButtonPress, QPointF(20, 20));
    EXPECT_TRUE(button.isComparing());
    EXPECT_TRUE(displayShowsStockColours(display));
    EXPECT_EQ(button.titleLabel().text().toStdString(), "원래 색 보는 중");
    // Moving far outside the card while held does not end the comparison.
    QMouseEvent away(QEvent::MouseMove, QPointF(900, 500), button.mapToGlobal(QPointF(900, 500)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &away);
    EXPECT_TRUE(button.isComparing());
    // Comparing the whole list also proves that the move to (900, 500) added no second message.
    EXPECT_EQ(statuses, std::vector<std::string>{"누르는 동안 원래 색을 보여줍니다"}) << "one begin per hold";

    // Released far outside the 320 by 70 button, which must still end the hold.
    sendMouse(button, QEvent::MouseButtonRelease, QPointF(900, 500));
    EXPECT_FALSE(button.isComparing());
    EXPECT_FALSE(displayShowsStockColours(display));
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses.back(), "원래 색 보기를 끝내고 현재 색감으로 돌아왔습니다");
    EXPECT_EQ(button.titleLabel().text().toStdString(), "누르는 동안 원래 색 보기");
}

// A refusing store is asked again as the held pointer moves; the button stays idle and every
// answer is the refusal's reason.
TEST_F(HoldToCompareButtonTest, ARefusingStoreKeepsTheButtonIdleAndSaysWhy) {
    // The queue is drained so that the changed setting has taken effect before the button is built
    // and pressed.
    store().storedSettings().setSoftwareColorCorrectionEnabled(false);
    queue().runUntilIdle();
    HoldToCompareButton button(*context, firstDisplayID(), true, false);
    button.resize(320, 70);
    button.show();
    watchStatuses();

    sendMouse(button, QEvent::MouseButtonPress, QPointF(20, 20));
    // Fifteen moves, x from 20 to 34, all inside the button with the left button held.
    for (int step = 0; step < 15; ++step) {
        QMouseEvent move(QEvent::MouseMove, QPointF(20 + step, 20), button.mapToGlobal(QPointF(20 + step, 20)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&button, &move);
    }
    EXPECT_FALSE(button.isComparing());
    sendMouse(button, QEvent::MouseButtonRelease, QPointF(35, 20));
    EXPECT_FALSE(button.isComparing());
    // The loop below would pass on an empty list, so at least one answer is required first. How
    // many there are is left open.
    ASSERT_FALSE(statuses.empty());
    for (const auto& status : statuses) {
        EXPECT_EQ(status, "조정한 색감 적용이 꺼져 있어 이미 원래 색에 가깝게 보고 있습니다");
    }
}

TEST_F(HoldToCompareButtonTest, KeysToggleAndLeavingTheAppOrTheScreenEndsTheComparison) {
    const DisplayID display = firstDisplayID();
    HoldToCompareButton button(*context, display, true, true);
    button.resize(320, 60);
    button.show();

    // sendEvent does not take ownership, so this one stack event is sent again further down.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(&button, &space);
    EXPECT_TRUE(button.isComparing());
    // The last argument marks the event as auto-repeat, which is what sets it apart from the first
    // press.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
    QApplication::sendEvent(&button, &repeat);
    EXPECT_TRUE(button.isComparing()) << "key repeat does not toggle";
    // Disabled meanwhile: the comparison it started can still be ended, and it says so.
    button.setComparisonEnabled(false);
    EXPECT_EQ(button.presentation().accessibilityValue, "원래 색 비교 중");
    EXPECT_EQ(button.focusPolicy(), Qt::StrongFocus);
    // Return ends what Space began: both keys work the same toggle.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(&button, &enter);
    EXPECT_FALSE(button.isComparing());
    EXPECT_FALSE(displayShowsStockColours(display));
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus) << "disabled and idle: not focusable";
    QApplication::sendEvent(&button, &space);
    EXPECT_FALSE(button.isComparing()) << "disabled: Space begins nothing";

    // Queried once while disabled and kept. The same interface must later report the button role,
    // so its answers have to follow the current state.
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::StaticText) << "disabled: no button, no action";
    EXPECT_TRUE(element->actionInterface()->actionNames().isEmpty());
    EXPECT_EQ(element->text(QAccessible::Value).toStdString(), "사용할 수 없음");

    button.setComparisonEnabled(true);
    EXPECT_EQ(element->role(), QAccessible::Button);
    element->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(button.isComparing()) << "the default action toggles on";
    EXPECT_EQ(element->text(QAccessible::Value).toStdString(), "원래 색 비교 중");
    element->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(button.isComparing());

    QApplication::sendEvent(&button, &space);
    ASSERT_TRUE(button.isComparing());
    // Emitted by hand, so the test needs no real change of the active application.
    emit application.applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(button.isComparing()) << "switching apps while held ends it";
    EXPECT_FALSE(displayShowsStockColours(display));

    sendMouse(button, QEvent::MouseButtonPress, QPointF(10, 10));
    ASSERT_TRUE(button.isComparing());
    // No release is sent before hiding, so the hide alone has to end the held comparison.
    button.hide();
    EXPECT_FALSE(button.isComparing()) << "leaving the screen ends it";
    EXPECT_FALSE(displayShowsStockColours(display));
}

} // namespace
} // namespace ulvo::test
