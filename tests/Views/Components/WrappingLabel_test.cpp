/*
 * Checks the heights a WrappingLabel answers for given widths, and the height a layout gives it.
 * The first two tests ask one label repeatedly, because an answer given for a width must not
 * survive a change to the text, font or spacing. The last puts the label in a column layout and
 * reads its final geometry.
 */
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QMargins>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Views/Components/WrappingLabel.h"

namespace ulvo::test {
namespace {

// QApplication must exist before a widget is made and refers to argc and argv, so they are members
// declared ahead of it.
class WrappingLabelTest : public ::testing::Test {
protected:
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
};

const QString wrappingLabelLongText =
    QStringLiteral("A label that is long enough to wrap onto several lines at the narrower widths a layout asks for.");

// A label asked again after a change answers what a new label with the same text and font answers,
// at every width, however many widths were asked before.
TEST_F(WrappingLabelTest, AHeightAskedAgainFollowsEveryChangeToWhatItMeasures) {
    struct Change {
        const char* what;
        std::function<void(WrappingLabel&)> apply;
    };
    const Change changes[] = {
        {"text", [](WrappingLabel& label) { label.setText(wrappingLabelLongText + wrappingLabelLongText); }},
        {"font",
         [](WrappingLabel& label) {
             QFont font = label.font();
             font.setPixelSize(26);
             label.setFont(font);
         }},
        {"contents margins", [](WrappingLabel& label) { label.setContentsMargins(10, 20, 10, 30); }},
        {"margin", [](WrappingLabel& label) { label.setMargin(12); }},
        {"indent", [](WrappingLabel& label) { label.setIndent(40); }},
    };
    // 120 and 80 come twice, so that widths are asked again after others.
    const int widths[] = {80, 120, 160, 240, 320, 480, 120, 80};
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        WrappingLabel label;
        label.setText(wrappingLabelLongText);
        QFont font = label.font();
        font.setPixelSize(13);
        label.setFont(font);
        // Asks before the change, so that a stale answer would have a chance to show.
        for (const int width : widths) (void)label.heightForWidth(width);
        const int narrowBefore = label.heightForWidth(80);

        change.apply(label);
        // A new label has answered nothing yet, so it serves as the reference. Copying the five
        // properties lets one comparison serve whichever change was made.
        WrappingLabel fresh;
        fresh.setText(label.text());
        fresh.setFont(label.font());
        fresh.setContentsMargins(label.contentsMargins());
        fresh.setMargin(label.margin());
        fresh.setIndent(label.indent());
        for (const int width : widths) {
            SCOPED_TRACE(width);
            EXPECT_EQ(label.heightForWidth(width), fresh.heightForWidth(width));
        }
        // Equal answers alone would also pass if the change had no effect. The contents margins,
        // for instance, take 20 points from the width and add 50 to the height.
        EXPECT_GT(label.heightForWidth(80), narrowBefore) << "every change here needs more height";
    }
}

TEST_F(WrappingLabelTest, ANarrowerWidthNeedsMoreLinesAndAnsweringAgainChangesNothing) {
    WrappingLabel label;
    label.setText(wrappingLabelLongText);
    const int wide = label.heightForWidth(2000);
    const int narrow = label.heightForWidth(100);
    EXPECT_GT(narrow, 2 * wide) << "one line at 2000 points, several at 100";
    EXPECT_EQ(label.heightForWidth(100), narrow);
    // Asked again after 100, so the answer for one width must not replace another's.
    EXPECT_EQ(label.heightForWidth(2000), wide);
    EXPECT_EQ(label.sizeHint().height(), label.heightForWidth(label.sizeHint().width()));
}

// A label kept narrower than its column (a maximum width) in a column as tall as its layout asks
// for the column's width, as a scrolled page's content is: the label shows every wrapped line.
TEST_F(WrappingLabelTest, ALabelNarrowerThanItsColumnGetsTheHeightOfItsOwnWidth) {
    QWidget page;
    auto* column = new QWidget(&page);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new WrappingLabel(column);
    label->setText(wrappingLabelLongText);
    label->setMaximumWidth(160);
    layout->addWidget(label);
    auto* below = new QWidget(column);
    below->setMinimumHeight(40);
    layout->addWidget(below);
    const int columnWidth = 2000;
    // The label is held to 160 points in a column of 2000, so the column's height has to count the
    // lines at 160; worked out at 2000, it would leave room for one line. The column is not shown,
    // so activate applies the geometry here.
    column->resize(columnWidth, layout->totalHeightForWidth(columnWidth));
    layout->activate();
    ASSERT_EQ(label->width(), 160);
    EXPECT_GT(label->height(), 2 * QFontMetrics(label->font()).height()) << "several lines at 160 points";
    EXPECT_GE(label->height(), label->heightForWidth(160));
    EXPECT_GE(below->height(), 40);
}

} // namespace
} // namespace ulvo::test
