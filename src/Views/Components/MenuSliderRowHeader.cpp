/*
 * Builds the widgets of a panel slider row, a header line above a slider, and returns pointers to
 * them so that the row can fill and connect them. The icon starts without a symbol: setSymbol
 * gives it a name and a size, and painting notes the colour that the next setSymbol compares
 * against.
 */
#include "Views/Components/MenuSliderRowHeader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "Views/Components/HardwareWriteTag.h"
#include "Views/Components/ShrinkingReadout.h"
#include "Views/Components/StepSlider.h"
#include "Views/Components/SystemSymbol.h"
#include "Views/Components/ViewContext.h"

namespace ulvo {

MenuSliderRowParts layOutMenuSliderRow(QWidget& row, ViewContext& context) {
    MenuSliderRowParts parts;
    auto* column = new QVBoxLayout(&row);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(5);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    parts.icon = new MenuSliderRowIcon(context, &row);
    parts.title = new QLabel(&row);
    parts.title->setWordWrap(true);
    parts.hardwareWriteTag = new HardwareWriteTag(context, true, &row);
    parts.readout = new ShrinkingReadout(0.9, &row);
    parts.readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    header->addWidget(parts.icon, 0, Qt::AlignVCenter);
    // The title alone has a stretch, so it takes the spare width and pushes the tag and readout to
    // the right.
    header->addWidget(parts.title, 1);
    header->addWidget(parts.hardwareWriteTag, 0, Qt::AlignVCenter);
    header->addSpacing(8);
    header->addWidget(parts.readout, 0, Qt::AlignVCenter);
    column->addLayout(header);
    parts.slider = new StepSlider(&row);
    column->addWidget(parts.slider);
    return parts;
}

MenuSliderRowIcon::MenuSliderRowIcon(ViewContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MenuSliderRowIcon::setSymbol(std::string name, int side) {
    // Rows set their symbol at every render: the same one in the same colour is not drawn again.
    if (name == symbol_ && size() == QSize(side, side) && drawnColor_ == context_.primaryLabelColor()) return;
    symbol_ = std::move(name);
    setFixedSize(side, side);
    // A change of name or colour alone leaves the size as it was, so the repaint is asked for
    // here.
    update();
}

void MenuSliderRowIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Noted while painting, not in setSymbol, because a repaint with another cause may already
    // have used a new colour.
    drawnColor_ = context_.primaryLabelColor();
    paintSystemSymbol(painter, symbol_, QRectF(rect()), drawnColor_);
}

} // namespace ulvo
