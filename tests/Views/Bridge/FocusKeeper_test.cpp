#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Views/Bridge/FocusKeeper.h"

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

} // namespace
} // namespace ulvo::test
