#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Views/Bridge/FocusKeeper.h"
#include "Views/Components/FocusHandover.h"

namespace ulvo::test {
namespace {

// A window whose content is a scrolling column of buttons, as a page is; a render may replace a
// button or the whole content.
class FocusKeeperTest : public ::testing::Test {
protected:
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QVBoxLayout* windowColumn = new QVBoxLayout(window.get());
    QScrollArea* area = nullptr;
    std::vector<QPushButton*> buttons;

    void SetUp() override {
        area = makeContent();
        window->resize(300, 200);
        window->show();
        QApplication::setActiveWindow(window.get());
        settle();
    }
    // A scroll area of 12 buttons, 40 points each, in the window's column.
    QScrollArea* makeContent() {
        auto* scroll = new QScrollArea(window.get());
        auto* column = new QWidget();
        auto* layout = new QVBoxLayout(column);
        buttons.clear();
        for (int index = 0; index < 12; ++index) {
            auto* button = new QPushButton(QStringLiteral("Button %1").arg(index), column);
            button->setFixedHeight(40);
            layout->addWidget(button);
            buttons.push_back(button);
        }
        scroll->setWidgetResizable(true);
        scroll->setWidget(column);
        windowColumn->addWidget(scroll);
        return scroll;
    }
    void settle() {
        for (int pass = 0; pass < 4; ++pass) QApplication::processEvents();
    }
    bool insideArea(QWidget* widget) const { return widget && area->isAncestorOf(widget); }
};

TEST_F(FocusKeeperTest, AReplacedControlHandsTheFocusToTheOneAtItsPlace) {
    buttons[3]->setFocus(Qt::MouseFocusReason);
    settle();
    ASSERT_TRUE(buttons[3]->hasFocus());
    QPushButton* next = buttons[4];
    {
        const FocusKeeper keeper;
        delete buttons[3];
    }
    settle();
    EXPECT_TRUE(next->hasFocus()) << "the control that now stands where the user was";
}

TEST_F(FocusKeeperTest, ContentReplacedAsAWholeGivesNoneOfItsControlsTheFocus) {
    buttons[3]->setFocus(Qt::MouseFocusReason);
    settle();
    ASSERT_TRUE(buttons[3]->hasFocus());
    {
        const FocusKeeper keeper;
        // The render trades the whole content, scroll area and all, for other content.
        delete area;
        area = makeContent();
        area->show();
    }
    settle();
    QWidget* focused = QApplication::focusWidget();
    EXPECT_FALSE(insideArea(focused)) << focused->objectName().toStdString();
    EXPECT_EQ(area->verticalScrollBar()->value(), 0) << "the new content starts at its top";
}

// A control the render takes away hands the focus to the next one Tab reaches, never to a text
// only the pointer focuses (a status line that can be selected), which stood at its place: the ring
// had landed on the status text while Tab and Space went on elsewhere.
TEST_F(FocusKeeperTest, AReplacedControlNeverHandsTheFocusToATextOnlyThePointerFocuses) {
    auto* layout = static_cast<QVBoxLayout*>(area->widget()->layout());
    auto* status = new QLabel(QStringLiteral("Reverted the recent change"), area->widget());
    status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ASSERT_EQ(status->focusPolicy(), Qt::ClickFocus);
    // Between the fourth button and the fifth, on screen and among the window's controls.
    layout->insertWidget(4, status);
    status->stackUnder(buttons[4]);
    settle();
    buttons[3]->setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_TRUE(buttons[3]->hasFocus());
    {
        const FocusKeeper keeper;
        delete buttons[3];
    }
    settle();
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_NE(focused, status) << "the status text took the focus";
    EXPECT_EQ(focused, buttons[4]) << focused->metaObject()->className();
}

// A render that disables the focused control: a control busy with a write gets the focus back when
// it is enabled again, and no other control has it meanwhile; a reset button with nothing left to
// reset hands it to its neighbour, which keeps it (it had been cleared too, and the next Tab started
// again from the window's first control).
TEST_F(FocusKeeperTest, AControlTheRenderDisablesKeepsOrHandsOnTheFocusAsItsViewSays) {
    struct Case {
        const char* name;
        bool handedOn;
    };
    for (const Case& c : {Case{"busy with a write", false}, Case{"reset with nothing left to reset", true}}) {
        SCOPED_TRACE(c.name);
        QPushButton* control = buttons[5];
        control->setEnabled(true);
        control->setFocus(Qt::TabFocusReason);
        settle();
        ASSERT_TRUE(control->hasFocus());
        {
            const FocusKeeper keeper;
            if (c.handedOn) {
                setEnabledKeepingFocusWithin(*control, false, *area->widget());
            } else {
                control->setEnabled(false);
            }
        }
        settle();
        QWidget* focused = QApplication::focusWidget();
        if (c.handedOn) {
            ASSERT_NE(focused, nullptr) << "no control has the focus";
            EXPECT_EQ(focused, buttons[6]) << focused->metaObject()->className();
            // A later render that moves nothing leaves it there.
            { const FocusKeeper keeper; }
            settle();
            EXPECT_EQ(QApplication::focusWidget(), buttons[6]);
        } else {
            EXPECT_EQ(focused, nullptr) << "a key would land on " << focused->objectName().toStdString();
            control->setEnabled(true);
            settle();
            EXPECT_TRUE(control->hasFocus()) << "the focus comes back to the control";
        }
        control->setEnabled(true);
    }
}

// Whether `widget` stands wholly inside the visible part of `area`.
bool whollyInView(QScrollArea& area, QWidget& widget) {
    QWidget* viewport = area.viewport();
    return widget.isVisible() && viewport->rect().contains(QRect(widget.mapTo(viewport, QPoint(0, 0)), widget.size()));
}

// A name field a render opens below the visible part of the page takes the focus and comes into
// view, once the render is laid out. It had taken the focus out of sight, and nothing showed what
// the user typed until they scrolled.
TEST_F(FocusKeeperTest, ANameFieldARenderOpensOutOfSightIsBroughtIntoView) {
    buttons[0]->setFocus(Qt::MouseFocusReason);
    settle();
    ASSERT_EQ(area->verticalScrollBar()->value(), 0);
    QWidget* column = area->widget();
    auto* field = new QLineEdit(QStringLiteral("New mode"), column);
    column->layout()->addWidget(field);
    focusOpenedTextField(*field);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(field->selectedText(), QStringLiteral("New mode"));
    EXPECT_TRUE(whollyInView(*area, *field)) << "at " << field->mapTo(area->viewport(), QPoint(0, 0)).y()
                                             << " in a view " << area->viewport()->height() << " high";
}

} // namespace
} // namespace ulvo::test
