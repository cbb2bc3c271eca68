#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QPushButton>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "Views/Components/DrawnFocusOrder.h"

namespace ulvo::test {
namespace {

class DrawnFocusOrderTest : public ::testing::Test {
protected:
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
};

struct PlacedControl {
    const char* name;
    QRect rect;
};

struct DrawnOrderCase {
    const char* what;
    std::vector<PlacedControl> controls;
    std::vector<std::string> order;
};

// Steps of `order` that go back up (to a control wholly above the one before) or leftwards along
// a line (to one beside it on its left): what a reader of the screen never does.
std::vector<std::string> drawnOrderBackwardSteps(const std::vector<QWidget*>& order) {
    std::vector<std::string> backwards;
    for (std::size_t index = 1; index < order.size(); ++index) {
        const QRect before = order[index - 1]->geometry();
        const QRect after = order[index]->geometry();
        const bool sameLine = after.top() <= before.bottom() && before.top() <= after.bottom();
        if (after.bottom() < before.top() || (sameLine && after.right() < before.left()))
            backwards.push_back(order[index - 1]->objectName().toStdString() + " -> " +
                                order[index]->objectName().toStdString());
    }
    return backwards;
}

// Controls are read line by line from the top, each line from the left, wherever they were made.
// Two columns of different heights side by side (a list of presets beside a grid of cards whose
// last row ends in a tall "add" tile) leave every control with one read before it; the order then
// goes on with the leftmost control of the first line and still never steps back. The fallback had
// taken the topmost, the tall tile, and stepped from it back left to the card beside it.
TEST_F(DrawnFocusOrderTest, ControlsAreReadLineByLineEvenWhereColumnsOfDifferentHeightsMeet) {
    const DrawnOrderCase cases[] = {
        {"a grid made column by column",
         {{"b1", {0, 40, 80, 30}}, {"a1", {0, 0, 80, 30}}, {"b2", {100, 40, 80, 30}}, {"a2", {100, 0, 80, 30}}},
         {"a1", "a2", "b1", "b2"}},
        {"two columns whose rows do not line up",
         {{"left1", {0, 0, 100, 20}},
          {"left2", {0, 30, 100, 20}},
          {"right1", {120, 10, 100, 40}},
          {"right2", {120, 60, 100, 40}}},
         {"left1", "left2", "right1", "right2"}},
        {"a presets column beside a work-mode grid ending in a tall tile",
         {{"presetMovie", {24, 333, 379, 25}},
          {"addWorkMode", {617, 343, 185, 44}},
          {"cardMovie", {434, 352, 128, 41}},
          {"moreMovie", {568, 352, 30, 24}},
          {"presetBrightRoom", {24, 376, 379, 25}},
          {"presetBlue", {24, 419, 379, 25}}},
         {"presetMovie", "cardMovie", "moreMovie", "presetBrightRoom", "addWorkMode", "presetBlue"}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        QWidget scope;
        scope.resize(900, 500);
        for (const auto& placed : entry.controls) {
            auto* control = new QPushButton(QString::fromUtf8(placed.name), &scope);
            control->setObjectName(QString::fromUtf8(placed.name));
            control->setGeometry(placed.rect);
        }
        const auto order = tabStopsAsDrawn(scope);
        std::vector<std::string> names;
        for (QWidget* control : order) names.push_back(control->objectName().toStdString());
        EXPECT_EQ(names, entry.order);
        EXPECT_EQ(drawnOrderBackwardSteps(order), std::vector<std::string>{});
    }
}

// A button of `size` named `name` in `parent`, added to `layout` when one is given.
QPushButton* drawnOrderButton(const char* name, QWidget* parent, QBoxLayout* layout, QSize size = {80, 30}) {
    auto* button = new QPushButton(QString::fromUtf8(name), parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setFixedSize(size);
    if (layout) layout->addWidget(button);
    return button;
}

// A column of its own holding buttons named `names`, one under another, in `into`.
QWidget* drawnOrderColumn(QWidget* parent, QBoxLayout* into, std::initializer_list<const char*> names) {
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    for (const char* name : names) drawnOrderButton(name, column, layout);
    layout->addStretch(1);
    into->addWidget(column, 0, Qt::AlignTop);
    return column;
}

struct DrawnBlocksCase {
    const char* what;
    std::function<void(QWidget&)> build;
    std::vector<std::string> order;
};

// What is drawn together is read together: each column is read whole, top to bottom, before the
// column on its right, whether it is a widget of its own (a page's column, a card) or a column of a
// layout, and even where the rows of the two line up; what lies under the columns comes after both.
// Tab had gone across such columns row by row (left1, right1, left2, ...). A grid of cards in one
// holder is still read row by row, each card with the button it holds.
TEST_F(DrawnFocusOrderTest, EachColumnIsReadWholeBeforeTheColumnBesideIt) {
    const DrawnBlocksCase cases[] = {
        {"two column widgets whose rows line up, a button under them",
         [](QWidget& scope) {
             auto* page = new QVBoxLayout(&scope);
             auto* row = new QHBoxLayout;
             page->addLayout(row);
             drawnOrderColumn(&scope, row, {"left1", "left2", "left3"});
             drawnOrderColumn(&scope, row, {"right1", "right2"});
             drawnOrderButton("under", &scope, page, {300, 30});
             page->addStretch(1);
         },
         {"left1", "left2", "left3", "right1", "right2", "under"}},
        {"two columns of one layout, their buttons children of one widget",
         [](QWidget& scope) {
             auto* row = new QHBoxLayout(&scope);
             auto* left = new QVBoxLayout;
             auto* right = new QVBoxLayout;
             row->addLayout(left);
             row->addLayout(right);
             // Made row by row: the order of making must not count.
             drawnOrderButton("right1", &scope, right);
             drawnOrderButton("left1", &scope, left);
             drawnOrderButton("right2", &scope, right);
             drawnOrderButton("left2", &scope, left);
             left->addStretch(1);
             right->addStretch(1);
         },
         {"left1", "left2", "right1", "right2"}},
        {"a grid of cards, each with a button in it",
         [](QWidget& scope) {
             auto* grid = new QGridLayout(&scope);
             for (int index = 0; index < 4; ++index) {
                 auto* card = new QWidget(&scope);
                 auto* inside = new QHBoxLayout(card);
                 const std::string number = std::to_string(index + 1);
                 drawnOrderButton(("card" + number).c_str(), card, inside);
                 drawnOrderButton(("more" + number).c_str(), card, inside, {30, 30});
                 grid->addWidget(card, index / 2, index % 2);
             }
             grid->setRowStretch(2, 1);
         },
         {"card1", "more1", "card2", "more2", "card3", "more3", "card4", "more4"}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        QWidget scope;
        entry.build(scope);
        scope.resize(600, 400);
        scope.show();
        QApplication::processEvents();
        std::vector<std::string> names;
        for (QWidget* control : tabStopsAsDrawn(scope)) names.push_back(control->objectName().toStdString());
        EXPECT_EQ(names, entry.order);
    }
}

} // namespace
} // namespace ulvo::test
