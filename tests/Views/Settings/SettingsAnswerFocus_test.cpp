#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/Layout/DisplayLayoutDrift.h"
#include "Services/DisplayStore/DeskArrangement.h"
#include "Views/Components/RecentChangeRecoveryPromptView.h"
#include "Views/Settings/SettingsDisplayCard.h"
#include "Views/Settings/SettingsView.h"
#include "Views/Settings/SettingsViewFixture.h"
#include "Views/Support/KeyboardWalk.h"
#include "Views/Support/SimulatedDisplayMove.h"

namespace ulvo::test {
namespace {

using SettingsAnswerFocusTest = SettingsViewFixture;

// Restore Layout pressed by keys, confirmed, then answered from the window's recovery card by
// keys: the keyboard goes back to the layout block the change was made from, in view, and not to
// the control drawn last before the card ("Reset All", whose Space opens the reset confirmation).
// Undone, the displays have moved again and Restore Layout itself takes it back; kept, nothing has
// moved, Restore Layout is disabled and the button above it holds the keyboard. So it is when the
// desktop takes the keyboard from the window while it moves the displays back (a compositor
// rearranging its outputs) and gives it back afterwards: Restore Layout had been left out then.
TEST_F(SettingsAnswerFocusTest, AnsweringARestoreFromTheCardGivesTheKeyboardBackToTheLayoutBlock) {
    view->show();
    QApplication::setActiveWindow(view.get());
    settle();
    SettingsDisplayCard& card = view->displayCard();
    card.saveLayoutButton().click();
    settle();
    ASSERT_TRUE(state().protectedDisplayLayout.value().has_value());
    RecentChangeRecoveryPromptView& offer = view->recoveryPrompt();
    QWidget* viewport = view->scrollArea().viewport();
    const auto inView = [viewport](QWidget& control) {
        return control.isVisible() &&
               viewport->rect().contains(QRect(control.mapTo(viewport, QPoint(0, 0)), control.size()));
    };
    const auto drifted = [this] { return !store().deskArrangement().protectedDisplayLayoutDrift().empty(); };

    struct Case {
        const char* answer;
        bool undo;
        QWidget* expected;
        // Another window is active while the displays move back.
        bool inactiveMeanwhile = false;
    };
    const Case cases[] = {
        {"Undo", true, &card.restoreLayoutButton()},
        {"Keep This Setting", false, &card.saveLayoutButton()},
        {"Undo, the window inactive meanwhile", true, &card.restoreLayoutButton(), true},
    };
    QWidget elsewhere;
    elsewhere.resize(200, 100);
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.answer);
        if (!drifted()) {
            ASSERT_TRUE(moveSimulatedDisplayFromOutside(state().displays.value().at(1)));
            store().refresh(RefreshIntent::explicitUserRefresh);
        }
        ASSERT_TRUE(queue().runUntil([&] { return drifted(); }));
        settle();
        ASSERT_TRUE(card.restoreLayoutButton().isEnabled());
        view->scrollArea().ensureWidgetVisible(&card.restoreLayoutButton());
        card.restoreLayoutButton().setFocus(Qt::TabFocusReason);
        QTest::keyClick(&card.restoreLayoutButton(), Qt::Key_Space);
        settle();
        ASSERT_TRUE(view->destructiveConfirmation().pending().value().has_value()) << "Space asked nothing";
        view->destructiveConfirmation().confirmPending();
        // The confirmation closed: the window manager gives the window the keyboard back.
        QApplication::setActiveWindow(view.get());
        ASSERT_TRUE(queue().runUntil(
            [&] {
                QApplication::processEvents();
                return !drifted() && offer.isVisible();
            },
            std::chrono::seconds(10), std::chrono::milliseconds(10)))
            << "the layout was not restored, or no offer to undo it appeared";
        settle();

        QPushButton& answer = entry.undo ? offer.undoButton() : offer.keepButton();
        answer.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&answer, Qt::Key_Space);
        if (entry.inactiveMeanwhile) {
            elsewhere.show();
            QApplication::setActiveWindow(&elsewhere);
        }
        if (entry.undo) {
            ASSERT_TRUE(queue().runUntil(
                [&] {
                    QApplication::processEvents();
                    return drifted() && card.restoreLayoutButton().isEnabled();
                },
                std::chrono::seconds(10), std::chrono::milliseconds(10)))
                << "Undo did not move the display back";
        }
        settle();
        if (entry.inactiveMeanwhile) {
            elsewhere.hide();
            QApplication::setActiveWindow(view.get());
            settle();
        }
        EXPECT_FALSE(offer.isVisible()) << "the offer stayed";
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "nothing has the focus";
        EXPECT_EQ(focused, entry.expected) << "the ring went to " << keyboardStopName(*focused);
        EXPECT_TRUE(inView(*focused)) << keyboardStopName(*focused) << " is out of view";
    }
}

} // namespace
} // namespace ulvo::test
