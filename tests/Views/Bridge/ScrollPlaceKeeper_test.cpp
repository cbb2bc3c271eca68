#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Views/Bridge/ScrollPlaceKeeper.h"

namespace ulvo::test {
namespace {

// A page of a 400-point section, a button, and a 600-point section under it, in a 200-point view:
// the upper section stands for one that loses height while a display is read again.
class ScrollPlaceKeeperTest : public ::testing::Test {
protected:
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    std::unique_ptr<QScrollArea> area = std::make_unique<QScrollArea>();
    QWidget* content = new QWidget();
    QWidget* upper = new QWidget(content);
    QPushButton* button = new QPushButton(QStringLiteral("Apply"), content);
    QWidget* lower = new QWidget(content);
    bool paused = false;

    void SetUp() override {
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        upper->setFixedHeight(400);
        button->setFixedHeight(40);
        lower->setFixedHeight(600);
        column->addWidget(upper);
        column->addWidget(button);
        column->addWidget(lower);
        area->setWidgetResizable(true);
        area->setWidget(content);
        area->resize(300, 200);
        new ScrollPlaceKeeper(*area, *content, [this] { return paused; });
        area->show();
        settle();
    }
    void settle() {
        for (int pass = 0; pass < 4; ++pass) QApplication::processEvents();
    }
    QScrollBar& bar() const { return *area->verticalScrollBar(); }
    int buttonTop() const { return button->mapTo(area->viewport(), QPoint(0, 0)).y(); }
    bool buttonWhollyInView() const {
        return area->viewport()->rect().contains(QRect(button->mapTo(area->viewport(), QPoint(0, 0)), button->size()));
    }
};

TEST_F(ScrollPlaceKeeperTest, TheUsedControlStaysWhereItWasWhileTheSectionsAboveChangeHeight) {
    bar().setValue(300);
    settle();
    ASSERT_EQ(buttonTop(), 100);
    QApplication::setActiveWindow(area.get());
    button->setFocus(Qt::MouseFocusReason);
    settle();

    struct Case {
        const char* what;
        int upperHeight;
        bool upperShown;
        int lowerHeight;
    };
    const Case cases[] = {
        {"the section above shrinks", 150, true, 600},
        {"the section above is hidden", 400, false, 600},
        // 440 points in a 200-point view: the page scrolls 240 at most, less than the place needs.
        {"the page gets shorter than the place for a moment", 400, true, 0},
        {"everything back as it was", 400, true, 600},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        upper->setFixedHeight(testCase.upperHeight);
        upper->setVisible(testCase.upperShown);
        lower->setFixedHeight(testCase.lowerHeight);
        settle();
        const int wanted = button->mapTo(content, QPoint(0, 0)).y() - 100;
        EXPECT_EQ(bar().value(), std::clamp(wanted, 0, bar().maximum()));
        if (wanted >= 0 && wanted <= bar().maximum()) {
            EXPECT_EQ(buttonTop(), 100);
        }
    }
    EXPECT_EQ(bar().value(), 300) << "the place the user had, not the offset the short page left";
}

// A bar that takes the foot of the window shortens the view under a focused control near its
// bottom edge: kept at its old spot, the control stood below the view's new edge, out of sight
// while it had the keyboard. It stays wholly in view, and the page moves no more than that needs;
// a view that grows again puts it back where it stood.
TEST_F(ScrollPlaceKeeperTest, TheFocusedControlStaysInViewWhenTheViewGetsShorter) {
    bar().setValue(250);
    settle();
    ASSERT_EQ(buttonTop(), 150);
    QApplication::setActiveWindow(area.get());
    button->setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_TRUE(buttonWhollyInView());

    area->resize(300, 120);
    settle();
    EXPECT_TRUE(buttonWhollyInView()) << "the button stands at " << buttonTop() << " in a view " << area->viewport()->height()
                          << " high";
    EXPECT_EQ(buttonTop() + button->height(), area->viewport()->height()) << "moved further than it needed";

    area->resize(300, 200);
    settle();
    EXPECT_TRUE(buttonWhollyInView());
    EXPECT_EQ(buttonTop(), 150) << "back where it stood before the view got shorter";
}

// The focus can arrive while its control stands out of view (given back by a render, before the page
// is laid out) and the page then brings the control into view without a scroll (a section above
// shrinks). The control is then in view and has the keyboard, though the place was taken elsewhere:
// when the view gets shorter, it stays in view all the same.
TEST_F(ScrollPlaceKeeperTest, AFocusedControlThatCameIntoViewByALayoutStaysInViewWhenTheViewGetsShorter) {
    bar().setValue(0);
    settle();
    QApplication::setActiveWindow(area.get());
    button->setFocus(Qt::OtherFocusReason);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), button);
    ASSERT_EQ(buttonTop(), 400) << "out of view when the focus arrived";
    upper->setFixedHeight(120);
    settle();
    ASSERT_TRUE(buttonWhollyInView()) << "the button stands at " << buttonTop();

    area->resize(300, 120);
    settle();
    EXPECT_TRUE(buttonWhollyInView()) << "the button stands at " << buttonTop() << " in a view " << area->viewport()->height()
                          << " high";
    EXPECT_EQ(buttonTop() + button->height(), area->viewport()->height()) << "moved further than it needed";
}

// A window that is not active still has its focused control: the one the keyboard goes back to
// when the window is active again (a dialog over it has just closed and the window manager has not
// yet handed the window back). The page keeps that control in view while the sections above it
// change height or the view gets shorter, as it does for an active window.
TEST_F(ScrollPlaceKeeperTest, TheFocusedControlOfAWindowNotActiveStaysInView) {
    struct Case {
        const char* what;
        int upperHeight;
        int viewHeight;
    };
    const Case cases[] = {
        {"the section above shrinks", 150, 200},
        {"the section above grows", 700, 200},
        {"the view gets shorter", 400, 120},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        upper->setFixedHeight(400);
        area->resize(300, 200);
        QApplication::setActiveWindow(nullptr);
        button->setFocus(Qt::OtherFocusReason);
        settle();
        ASSERT_EQ(QApplication::focusWidget(), nullptr) << "the window is not active";
        ASSERT_EQ(area->focusWidget(), button);
        // Brought into view below the middle of the view, where the place is not taken by chance.
        bar().setValue(250);
        settle();
        ASSERT_EQ(buttonTop(), 150);

        upper->setFixedHeight(testCase.upperHeight);
        area->resize(300, testCase.viewHeight);
        settle();
        EXPECT_TRUE(buttonWhollyInView()) << "the button stands at " << buttonTop() << " in a view "
                              << area->viewport()->height() << " high";
    }
}

TEST_F(ScrollPlaceKeeperTest, AScrollOnPurposeTakesANewPlaceAndNothingIsKeptWhilePaused) {
    bar().setValue(300);
    settle();
    // Scrolled on purpose (by hand, or a view going to the top of new content): that place is kept.
    bar().setValue(0);
    settle();
    upper->setFixedHeight(150);
    settle();
    EXPECT_EQ(bar().value(), 0) << "the top stays the top";

    bar().setValue(200);
    settle();
    const int kept = button->mapTo(area->viewport(), QPoint(0, 0)).y();
    paused = true;
    upper->setFixedHeight(400);
    settle();
    EXPECT_EQ(bar().value(), 200) << "a paused keeper leaves the offset alone";
    EXPECT_NE(buttonTop(), kept);
}

} // namespace
} // namespace ulvo::test
