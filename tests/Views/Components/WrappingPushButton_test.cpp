#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>

#include "Views/Components/WrappingPushButton.h"
#include "Views/Support/LabelFit.h"

namespace ulvo::test {
namespace {

class WrappingPushButtonTest : public ::testing::Test {
protected:
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
};

// The rows of `button` its title is drawn on: where it differs from the same button drawn without
// a title.
int wrappingButtonInkRows(WrappingPushButton& button) {
    const QImage titled = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString title = button.text();
    button.setText(QString());
    const QImage bare = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    button.setText(title);
    int first = -1;
    int last = -1;
    for (int y = 0; y < titled.height() && y < bare.height(); ++y) {
        for (int x = 0; x < titled.width() && x < bare.width(); ++x) {
            const QColor a = titled.pixelColor(x, y);
            const QColor b = bare.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 60) {
                if (first < 0) first = y;
                last = y;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// In a column narrower than its title the button wraps the title onto more lines and grows to hold
// them, every line drawn inside it; with room it keeps its title on one line and takes no more
// width than that, whatever the column offers. A QPushButton had cut the title at both ends.
TEST_F(WrappingPushButtonTest, ATitleWiderThanItsColumnWrapsAndTheButtonGrowsToHoldIt) {
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    auto* button = new WrappingPushButton(QStringLiteral("Check the cable, hub and monitor menu"));
    layout->addWidget(button);
    layout->addStretch(1);
    const QSize natural = button->sizeHint();
    const int lineHeight = QFontMetrics(button->font()).height();
    struct ColumnCase {
        const char* what;
        int width;
        bool wraps;
    };
    const ColumnCase cases[] = {
        {"twice the title's width", natural.width() * 2, false},
        {"two thirds of it", natural.width() * 2 / 3, true},
        {"a third of it", natural.width() / 3, true},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        column.resize(entry.width + 2 * layout->contentsMargins().left(), 400);
        column.show();
        QApplication::processEvents();
        EXPECT_LE(button->width(), natural.width());
        EXPECT_TRUE(labelsThatDoNotFit(column).empty()) << labelFitReport(labelsThatDoNotFit(column));
        const int ink = wrappingButtonInkRows(*button);
        if (entry.wraps) {
            EXPECT_GT(button->height(), natural.height());
            EXPECT_GT(ink, lineHeight * 3 / 2) << "the second line is drawn";
        } else {
            EXPECT_EQ(button->size(), natural);
            EXPECT_LT(ink, lineHeight + 2);
        }
        EXPECT_LE(ink, button->height());
    }
}

// An "&" in a title is drawn as it stands and binds no Alt key.
TEST_F(WrappingPushButtonTest, AnAmpersandIsACharacterAndBindsNoKey) {
    WrappingPushButton button(QStringLiteral("Cable & hub"));
    EXPECT_TRUE(button.shortcut().isEmpty());
    EXPECT_EQ(button.text(), QStringLiteral("Cable & hub"));
    EXPECT_GE(button.sizeHint().width(), QFontMetrics(button.font()).horizontalAdvance(QStringLiteral("Cable & hub")));
}

} // namespace
} // namespace ulvo::test
