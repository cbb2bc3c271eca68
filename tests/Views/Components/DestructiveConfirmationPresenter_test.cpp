/*
 * Checks that a destructive action runs after its confirmation and not before. A test files a
 * request with the coordinator, runs the queue so that the dialog appears, and answers by click or
 * key; a counter in the action shows whether it ran. Dialog and coordinator share the fixture's
 * manual queue, so what a request or an answer leaves there takes effect when the test runs the
 * queue. One dialog serves all the requests of a test.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/Preferences/TextSize.h"
#include "Views/Components/ComponentViewFixture.h"
#include "Views/Components/DestructiveConfirmationPresenter.h"
#include "Services/DisplayStore/StoredSettings.h"

namespace ulvo::test {
namespace {

class DestructiveConfirmationPresenterTest : public ComponentViewFixture {
protected:
    QWidget window;
    std::unique_ptr<DestructiveConfirmationCoordinator> coordinator;
    DestructiveConfirmationPresenter* dialog = nullptr;
    int deletions = 0;

    // The base set-up comes first, because it makes the context and the queue used here.
    void SetUp() override {
        ComponentViewFixture::SetUp();
        coordinator = std::make_unique<DestructiveConfirmationCoordinator>(queue());
        window.resize(600, 400);
        window.show();
        dialog = new DestructiveConfirmationPresenter(*context, *coordinator, &window);
    }
    // The dialog is deleted by hand although the window is its parent: the coordinator is declared
    // after the window and is destroyed before it, so a dialog left to the window would outlive
    // the coordinator it was given. Deleting it also takes it off the window's list of children,
    // so it is not deleted twice.
    void TearDown() override {
        delete dialog;
        ComponentViewFixture::TearDown();
    }
    void fileDeletion() {
        // The preset name has a space at each end, while the titles expected below show it without
        // them.
        coordinator->request(DestructiveActionKind::deletePreset, std::string(" 야간 코딩 "),
                             DestructiveConfirmationStyle::destructive, [this] { ++deletions; });
        queue().runUntilIdle();
    }
};

TEST_F(DestructiveConfirmationPresenterTest, NothingRunsUntilConfirmAndCancelRunsNothing) {
    EXPECT_FALSE(dialog->isVisible());
    fileDeletion();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->titleLabel().text().toStdString(), "‘야간 코딩’ 프리셋을 삭제할까요?");
    EXPECT_EQ(dialog->confirmButton().text().toStdString(), "프리셋 삭제");
    EXPECT_EQ(dialog->cancelButton().text().toStdString(), "취소");
    EXPECT_TRUE(dialog->confirmButton().property("destructive").toBool());
    // Showing the dialog has not run the action.
    EXPECT_EQ(deletions, 0);

    dialog->cancelButton().click();
    queue().runUntilIdle();
    EXPECT_EQ(deletions, 0);
    EXPECT_FALSE(dialog->isVisible());

    fileDeletion();
    ASSERT_TRUE(dialog->isVisible());
    dialog->confirmButton().click();
    queue().runUntilIdle();
    EXPECT_EQ(deletions, 1);
    EXPECT_FALSE(dialog->isVisible());
    // Confirming also clears the request, so nothing is left waiting for an answer.
    EXPECT_FALSE(coordinator->pending().value().has_value());
}

// Each button keeps room between its text and its frame, in both languages at every text size (the
// style's few pixels had let "프리셋 삭제" run into its frame).
TEST_F(DestructiveConfirmationPresenterTest, EachButtonKeepsRoomBesideItsText) {
    for (const auto language : languageAllCases) {
        for (const auto size : textSizeAllCases) {
            store().storedSettings().setLanguage(language);
            store().storedSettings().setTextSize(size);
            fileDeletion();
            ASSERT_TRUE(dialog->isVisible());
            for (QPushButton* button : {&dialog->cancelButton(), &dialog->confirmButton()}) {
                // The text is measured in the button's own font, which may differ with the text
                // size.
                const int textWidth = QFontMetrics(button->font()).horizontalAdvance(button->text());
                // At least 12 pixels on each side, 24 in all: a text 60 pixels wide needs a button
                // of 84 or more.
                EXPECT_GE(button->width() - textWidth, 2 * 12)
                    << button->text().toStdString() << " at text size " << static_cast<int>(size);
            }
            // Cancelling closes the dialog, so the next round starts without an open request.
            dialog->cancelButton().click();
            queue().runUntilIdle();
        }
    }
}

TEST_F(DestructiveConfirmationPresenterTest, EscapeClosesWithoutRunningAndReturnDoesNotConfirm) {
    fileDeletion();
    ASSERT_TRUE(dialog->isVisible());
    // The key goes to the dialog itself, not to one of its buttons.
    sendKey(*dialog, Qt::Key_Return);
    queue().runUntilIdle();
    EXPECT_EQ(deletions, 0) << "the default button is cancel";

    fileDeletion();
    ASSERT_TRUE(dialog->isVisible());
    sendKey(*dialog, Qt::Key_Escape);
    // This is checked before the queue runs: Escape hides the dialog at once, while the request
    // stays pending until the queue's next run.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(coordinator->pending().value().has_value()) << "cleared one turn later";
    queue().runUntilIdle();
    EXPECT_FALSE(coordinator->pending().value().has_value());
    EXPECT_EQ(deletions, 0);

    // The language follows the store.
    store().storedSettings().setLanguage(Language::english);
    // Filing the request runs the queue too, so the dialog is up to date when its texts are read.
    // The preset's name stays as it was given.
    fileDeletion();
    EXPECT_EQ(dialog->titleLabel().text().toStdString(), "Delete preset “야간 코딩”?");
    EXPECT_EQ(dialog->cancelButton().text().toStdString(), "Cancel");
}

// Return answers the button with the focus, as on every Linux desktop: the dialog opens on Cancel, so
// Return at once cancels; a user who moved the focus to the confirm button and pressed Return
// confirms. Each opening starts on Cancel again, whichever button the last one ended on.
TEST_F(DestructiveConfirmationPresenterTest, ReturnPressesTheFocusedButtonAndEachOpeningStartsOnCancel) {
    // Sends a key to the widget that has the focus. Tab moves the focus on the press, so the
    // release goes to the widget focused by then; if the press left none, it goes to the first
    // one. A failed assertion in here leaves just this helper, not the test.
    const auto pressOnFocus = [this](int key) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(focused, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : focused, &release);
        queue().runUntilIdle();
        QApplication::processEvents();
    };
    struct ReturnCase {
        const char* name;
        int tabs;
        int deletions;
    };
    // The order matters: the second case ends on the confirm button, so the third shows that a new
    // opening is back on Cancel. The counter keeps running, so the expected totals are 0, 1 and 1.
    const ReturnCase cases[] = {
        {"Return at once", 0, 0},
        {"Tab to the confirm button, Return", 1, 1},
        {"Tab round to Cancel again, Return", 2, 0},
    };
    int expected = 0;
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        fileDeletion();
        ASSERT_TRUE(dialog->isVisible());
        // Qt reports a focused widget for the active window, so the dialog is made active and the
        // events are handled before the focus is read.
        QApplication::setActiveWindow(dialog);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), &dialog->cancelButton()) << "the dialog opens on Cancel";
        for (int tab = 0; tab < item.tabs; ++tab) pressOnFocus(Qt::Key_Tab);
        pressOnFocus(Qt::Key_Return);
        expected += item.deletions;
        EXPECT_EQ(deletions, expected);
        EXPECT_FALSE(dialog->isVisible());
    }
}

} // namespace
} // namespace ulvo::test
