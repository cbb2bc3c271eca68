/*
 * Checks the settings window as a user meets it: how its cards share columns, how far it scrolls,
 * when the status line and sheets come and go, what the toolbar does, and how keys move through
 * it. Each test starts from the view that the fixture builds over the simulated displays. The
 * usual path is to change a stored setting or an item of the view, call settle() so that queued
 * work and layout reach the widgets, then read the widgets back. Checks made before settle() would
 * see the earlier state. Timed behaviour is driven by advancing the fixture's queue.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QTest>
#include <string>
#include <vector>

#include "Models/Settings/SettingsCardLayout.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/SystemSymbol.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Settings/SettingsCardBand.h"
#include "Views/Settings/SettingsCardGrid.h"
#include "Views/Settings/SettingsSheetSlot.h"
#include "Views/Settings/SettingsStatusBar.h"
#include "Views/Settings/SettingsViewFixture.h"
#include "Services/DisplayStore/StoredSettings.h"

namespace ulvo::test {
namespace {

using SettingsViewTest = SettingsViewFixture;

TEST_F(SettingsViewTest, TheMasonryBecomesOneColumnAtTheLargestTextSizeAndBack) {
    using Card = FrequentSettingsCard;
    // Turns card names into the view's own widgets, so the comparisons below are by pointer and
    // check both which column a card is in and its place from the top.
    const auto cardsOf = [this](std::initializer_list<Card> cards) {
        std::vector<QWidget*> widgets;
        for (const auto card : cards) widgets.push_back(view->frequentCard(card));
        return widgets;
    };
    view->show();
    settle();
    EXPECT_EQ(view->frequentColumnsShown(),
              (std::vector<std::vector<QWidget*>>{cardsOf({Card::appearance, Card::automation, Card::shortcuts}),
                                                  cardsOf({Card::behavior, Card::display})}));
    EXPECT_EQ(view->filesAndSupportGrid().columnCount(), 2);
    EXPECT_EQ(view->minimumWidth(), 780);

    // The single column takes the cards of the two former columns in turn: first of the left,
    // first of the right, second of the left, and so on, which puts behavior between appearance
    // and automation. Simply stacking one column on the other would fail here.
    store().storedSettings().setTextSize(TextSize::veryLarge);
    settle();
    EXPECT_EQ(view->frequentColumnsShown(),
              (std::vector<std::vector<QWidget*>>{
                  cardsOf({Card::appearance, Card::behavior, Card::automation, Card::display, Card::shortcuts})}));
    EXPECT_EQ(view->filesAndSupportGrid().columnCount(), 1);
    EXPECT_EQ(view->minimumWidth(), 960);

    // Large text brings the two columns back but needs 820 px where the opening size needed 780,
    // so the minimum width follows the text size and not just the number of columns.
    store().storedSettings().setTextSize(TextSize::large);
    settle();
    EXPECT_EQ(view->frequentColumnsShown().size(), 2u);
    EXPECT_EQ(view->minimumWidth(), 820);
}

// The scrolled column ends where its last card ends, in both languages at every text size and at
// the window's own size and a shorter one: scrolled to its end, the window shows the reset card,
// not blank space (at the largest Korean text it had scrolled about two screens past it).
TEST_F(SettingsViewTest, TheScrollRangeEndsAtTheLastCard) {
    view->show();
    for (const auto language : {Language::korean, Language::english}) {
        for (const auto size : textSizeAllCases) {
            for (const int height : {700, 480}) {
                SCOPED_TRACE(std::string(language == Language::korean ? "ko " : "en ") +
                             std::to_string(static_cast<int>(size)) + " " + std::to_string(height));
                store().storedSettings().setLanguage(language);
                store().storedSettings().setTextSize(size);
                settle();
                // The settle before this puts the minimum width of the new text size in force.
                // When the loop comes back from a larger size, an earlier resize would be held at
                // the old, wider minimum.
                view->resize(static_cast<int>(settingsWindowMinimumWidth(size)), height);
                settle();
                QScrollArea& scroll = view->scrollArea();
                QWidget& content = *scroll.widget();
                const QWidget& last = view->resetBand();
                // Mapped into the scrolled widget, not the window, so the bottom edge is the same
                // wherever the scroll bar stands.
                const int lastBottom = last.mapTo(&content, QPoint(0, last.height())).y();
                const int blankBelow = content.height() - lastBottom;
                EXPECT_GT(scroll.verticalScrollBar()->maximum(), 0) << "the column is taller than the window";
                // Below the reset card only the column's own padding may remain. The cast drops
                // any fraction of that padding, and the extra pixel allows for it.
                EXPECT_LE(blankBelow, static_cast<int>(settingsColumnVerticalPadding) + 1)
                    << "content " << content.height() << " px, the last card ends at " << lastBottom;
                // The bar must travel exactly the part that does not fit: content of 2000 px in a
                // viewport of 600 px gives a maximum of 1400. Together with the check above, this
                // rules out blank space from either the content's height or the bar's range.
                EXPECT_EQ(scroll.verticalScrollBar()->maximum(), content.height() - scroll.viewport()->height());
            }
        }
    }
}

TEST_F(SettingsViewTest, TheStatusBarShowsANewStoreMessageForFourSecondsInTheInterfaceLanguage) {
    view->show();
    settle();
    EXPECT_FALSE(view->statusBar().isVisible()) << "the message current at opening is not shown";

    // Switching the language leaves a status message of its own, so the bar appears here without
    // the test assigning one.
    store().storedSettings().setLanguage(Language::english);
    settle();
    ASSERT_TRUE(view->visibleStatusMessage().has_value()) << "the language change reports a result";
    EXPECT_TRUE(view->statusBar().isVisible());
    EXPECT_FALSE(view->statusBar().messageLabel().text().isEmpty());

    // The message is assigned in Korean while the interface is in English, and the bar has to show
    // its English wording.
    store().assignStatusMessage("다음에 메인 창을 열면 시작 안내를 표시합니다.");
    settle();
    EXPECT_EQ(view->statusBar().messageLabel().text().toStdString(),
              "The getting-started guide will appear the next time you open the main window.");
    // The two advances add up to 4.0 seconds of virtual time: the bar still stands at 3.9 and is
    // gone at 4.0, with no real waiting.
    queue().advance(3.9);
    settle();
    EXPECT_TRUE(view->statusBar().isVisible());
    queue().advance(0.1);
    settle();
    EXPECT_FALSE(view->statusBar().isVisible());
    EXPECT_FALSE(view->visibleStatusMessage().has_value());
}

TEST_F(SettingsViewTest, ASheetShowsWhileItsItemHoldsAValueAndClosingItClearsTheItem) {
    view->show();
    settle();
    int built = 0;
    view->setDiagnosticPreviewSheetBuilder([&built](const DiagnosticReportPreview& preview) {
        ++built;
        return new QLabel(QString::fromStdString(preview.text()));
    });
    DiagnosticReportPreview preview;
    preview.data = "{}";
    view->setDiagnosticPreview(preview);
    settle();
    ASSERT_TRUE(view->diagnosticPreviewSheet().isPresented());
    // One presentation builds the content once, although settle() runs several rounds of the queue
    // and event loop.
    EXPECT_EQ(built, 1);
    EXPECT_GE(view->diagnosticPreviewSheet().sheet()->minimumWidth(), 780);

    // The user closes the sheet (Escape): the item goes with it.
    view->diagnosticPreviewSheet().sheet()->reject();
    settle();
    EXPECT_FALSE(view->diagnosticPreviewSheet().isPresented());
    EXPECT_FALSE(view->diagnosticPreview().has_value());

    // The owner clears the item: the sheet closes.
    view->setDiagnosticPreview(preview);
    settle();
    // The same preview opens a second time, so closing the sheet by hand does not block an equal
    // item given later.
    ASSERT_TRUE(view->diagnosticPreviewSheet().isPresented());
    view->setDiagnosticPreview(std::nullopt);
    settle();
    EXPECT_FALSE(view->diagnosticPreviewSheet().isPresented());

    // The other sheets are independent and stay closed.
    EXPECT_FALSE(view->compatibilityMatrixPreviewSheet().isPresented());
    EXPECT_FALSE(view->settingsImportSheet().isPresented());
}

TEST_F(SettingsViewTest, TheToolbarOpensTheMainWindowAndFollowsTheLanguage) {
    view->show();
    settle();
    EXPECT_EQ(view->windowTitleText().toStdString(), "Ulvo 설정");
    EXPECT_EQ(view->openMainWindowButton().text().toStdString(), "Ulvo 열기");
    view->openMainWindowButton().click();
    // The click reaches the callback the fixture passed to the view's constructor. It runs within
    // click(), so no settle() is needed before counting.
    EXPECT_EQ(openMainWindowRequests, 1);
    store().storedSettings().setLanguage(Language::english);
    settle();
    // Only a change from the Korean texts is required here; the English wording itself is not
    // pinned down.
    EXPECT_NE(view->openMainWindowButton().text().toStdString(), "Ulvo 열기");
    EXPECT_NE(view->windowTitleText().toStdString(), "Ulvo 설정");
}

// The toolbar's button carries the window symbol before "Ulvo 열기": the button's left part, where
// the label does not reach, holds the drawing of a window.
TEST_F(SettingsViewTest, TheOpenMainWindowButtonShowsTheWindowSymbolBeforeItsLabel) {
    view->show();
    settle();
    ChipButton& button = view->openMainWindowButton();
    const QImage drawn = button.grab().toImage();
    const int line = QFontMetrics(button.font()).height();
    const int labelAdvance = QFontMetrics(button.font()).horizontalAdvance(button.text());
    ASSERT_GE(button.width(), labelAdvance + line) << "room for the symbol and the label";
    // Where the symbol is drawn: left of the label, which the two centre together.
    const int symbolLeft = (button.width() - (line + 5 + labelAdvance)) / 2;
    // A square with the side of one text line, centred vertically. For a button 120 px wide, a
    // line of 18 and a label of 60, symbol, gap and label take 83 px, so the square starts at (120
    // - 83) / 2 = 18.
    const QRect symbolArea(symbolLeft, (button.height() - line) / 2, line, line);
    // A reference drawing on a transparent ground: its alpha tells which pixels the symbol covers,
    // whatever colour the button draws it in.
    QImage alone(symbolArea.size(), QImage::Format_ARGB32_Premultiplied);
    alone.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read.
        QPainter painter(&alone);
        paintSystemSymbol(painter, "macwindow", QRectF(0, 0, line, line), Qt::black);
    }
    // The capsule's fill, above the middle of the label's line.
    const QRgb fill = drawn.pixel(button.width() / 2, (button.height() - line) / 2 - 2);
    int symbolInk = 0;
    int matched = 0;
    for (int x = 0; x < alone.width(); ++x) {
        for (int y = 0; y < alone.height(); ++y) {
            // Skips the soft edges, where the symbol blends with the ground and may come close to
            // the fill colour.
            if (qAlpha(alone.pixel(x, y)) < 200) continue;
            ++symbolInk;
            // Widget coordinates serve directly as pixels of the grabbed image, which holds at a
            // device pixel ratio of 1.
            const QPoint at = symbolArea.topLeft() + QPoint(x, y);
            if (drawn.pixel(at) != fill) ++matched;
        }
    }
    ASSERT_GT(symbolInk, 0);
    // More than eight tenths must differ from the fill: of 50 covered pixels, at least 41. The
    // margin leaves room for small differences in how the button places the symbol.
    EXPECT_GT(matched, symbolInk * 8 / 10) << "the window's outline is drawn on the button";
}

// The window by keys alone: Tab goes through the cards in the order they are read (the toolbar,
// the everyday cards column by column, the files and support cards, the reset card; within a
// card from the top), Return presses the focused button as Space does, and Escape and Ctrl+W
// close the window.
TEST_F(SettingsViewTest, TheKeyboardGoesThroughTheCardsAsTheyAreReadPressesWithReturnAndClosesTheWindow) {
    view->show();
    // Without an active window QApplication::focusWidget() is null, and the key presses below are
    // sent to that widget.
    QApplication::setActiveWindow(view.get());
    settle();
    // The index in this list is the reading order, so "Tab went back" becomes a simple comparison
    // of two indices.
    std::vector<QWidget*> sections;
    for (const auto& column : view->frequentColumnsShown()) sections.insert(sections.end(), column.begin(), column.end());
    for (QWidget* card : view->filesAndSupportGrid().cards()) sections.push_back(card);
    for (QWidget* card : view->resetGrid().cards()) sections.push_back(card);
    ASSERT_GE(sections.size(), 7u);
    // isAncestorOf() is false for the widget itself, so a card that took the focus as a whole
    // would give -1 and count as outside.
    const auto sectionOf = [&sections](QWidget* widget) {
        for (std::size_t index = 0; index < sections.size(); ++index) {
            if (sections[index]->isAncestorOf(widget)) return static_cast<int>(index);
        }
        return -1;
    };

    view->openMainWindowButton().setFocus(Qt::TabFocusReason);
    settle();
    // Starting below zero makes the first card, index 0, count as newly entered.
    int section = -1;
    int lineInSection = -1;
    std::vector<int> visited;
    // The limit ends the walk if Tab never returns to the toolbar; the focus check after the loop
    // then fails.
    for (int press = 0; press < 200; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        if (focused == &view->openMainWindowButton()) break; // round the window and back
        const int now = sectionOf(focused);
        ASSERT_GE(now, 0) << "a Tab stop outside every card: " << focused->metaObject()->className();
        const int line = focused->mapTo(sections[static_cast<std::size_t>(now)], QPoint(0, focused->height() / 2)).y();
        EXPECT_GE(now, section) << "Tab went back to an earlier card at "
                                << focused->metaObject()->className() << " " << focused->accessibleName().toStdString();
        // Heights are compared only within one card, since the next card starts again from its
        // top. Equal heights pass, so controls side by side in a row are accepted.
        if (now == section) {
            EXPECT_GE(line, lineInSection) << "Tab went up inside a card";
        } else {
            visited.push_back(now);
        }
        section = now;
        lineInSection = line;
    }
    EXPECT_EQ(QApplication::focusWidget(), &view->openMainWindowButton()) << "Tab comes round to the toolbar";
    // One card may go unvisited, as a card without a Tab stop would: with 7 cards, 6 are enough.
    EXPECT_GE(visited.size(), sections.size() - 1) << "every card with controls was reached";

    view->openMainWindowButton().setFocus(Qt::TabFocusReason);
    QTest::keyClick(&view->openMainWindowButton(), Qt::Key_Return);
    settle();
    EXPECT_EQ(openMainWindowRequests, 1) << "Return pressed the focused button";

    // Each key gets a freshly shown and activated window, because the key before it has hidden the
    // view.
    for (const auto& [key, modifiers] : std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>{
             {Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_W, Qt::ControlModifier}}) {
        SCOPED_TRACE(key);
        view->show();
        QApplication::setActiveWindow(view.get());
        view->openMainWindowButton().setFocus(Qt::TabFocusReason);
        settle();
        ASSERT_TRUE(view->isVisible());
        // The key goes to the focused button and not to the window, so closing has to work while a
        // child holds the focus.
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        settle();
        EXPECT_FALSE(view->isVisible()) << "the key closed the window";
    }
}

} // namespace
} // namespace ulvo::test
