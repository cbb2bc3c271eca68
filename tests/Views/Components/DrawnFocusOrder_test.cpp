#include <QApplication>
#include <QPushButton>
#include <QRect>
#include <QWidget>
#include <gtest/gtest.h>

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

} // namespace
} // namespace ulvo::test
