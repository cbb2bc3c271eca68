#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include "Views/Components/ComponentViewFixture.h"
#include "Views/Components/PanelFrame.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Support/LabelFit.h"

namespace ulvo::test {
namespace {

using PanelFrameTest = ComponentViewFixture;

// A card's texts wrap onto as many lines as its width asks for, and it grows to hold them, also
// where that is more than its size hint (a narrow column, a large text size): an aligned layout is
// laid out no taller than its size hint, and the card had squeezed a description beside its icon
// to two lines of the three it needed. Its content still starts at the top left when the card is
// given more room than it needs.
TEST_F(PanelFrameTest, ACardHoldsItsWrappedTextsAtEveryWidthAndKeepsThemAtItsTop) {
    QWidget column;
    auto* columnLayout = new QVBoxLayout(&column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    auto* card = new PanelFrame(*context, PanelKind::soft, 12, 16);
    columnLayout->addWidget(card);
    columnLayout->addStretch(1);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    auto* icon = new QWidget(card);
    icon->setFixedSize(22, 22);
    header->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    auto* title = new WrappingLabel(card);
    title->setText(QStringLiteral("VCP dump export"));
    auto* description = new WrappingLabel(card);
    description->setText(QStringLiteral("Reads the standard VCP items of the selected external monitor into a "
                                        "troubleshooting JSON. The monitor's settings are not changed."));
    texts->addWidget(title);
    texts->addWidget(description);
    header->addLayout(texts, 1);
    card->contentLayout()->addLayout(header);
    column.show();
    const int natural = card->sizeHint().width();
    for (const int width : {natural * 2, natural, natural * 3 / 4, natural / 2}) {
        SCOPED_TRACE(width);
        column.resize(width, 900);
        QApplication::processEvents();
        EXPECT_GE(description->height(), description->heightForWidth(description->width()));
        EXPECT_TRUE(labelsThatDoNotFit(*card).empty()) << labelFitReport(labelsThatDoNotFit(*card));
    }

    // Taller than its content: the texts stay where they start.
    const int top = title->y();
    card->setFixedHeight(card->height() + 120);
    QApplication::processEvents();
    EXPECT_EQ(title->y(), top);
    EXPECT_EQ(description->y(), title->geometry().bottom() + 1 + texts->spacing());
}

} // namespace
} // namespace ulvo::test
