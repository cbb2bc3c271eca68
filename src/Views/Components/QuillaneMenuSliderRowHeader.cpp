/*
 * Builds the widgets of a panel slider row and paints its symbol. The layout function creates the
 * parts as children of the row and returns plain pointers to them, leaving texts, fonts, range and
 * callbacks to the caller. The icon keeps only a symbol name and takes its colour from the context
 * at each paint.
 */
#include "Views/Components/QuillaneMenuSliderRowHeader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "Views/Components/QuillaneHardwareWriteTag.h"
#include "Views/Components/QuillaneShrinkingReadout.h"
#include "Views/Components/QuillaneStepSlider.h"
#include "Views/Components/QuillaneSystemSymbol.h"
#include "Views/Components/QuillaneViewContext.h"

namespace ulvo {

// The row must not have a layout yet, as the column installs itself as the row's own.
QuillaneMenuSliderRowParts layOutQuillaneMenuSliderRow(QWidget& row, QuillaneViewContext& context) {
    QuillaneMenuSliderRowParts parts;
    auto* column = new QVBoxLayout(&row);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(5);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    parts.icon = new QuillaneMenuSliderRowIcon(context, &row);
    parts.title = new QLabel(&row);
    parts.title->setWordWrap(true);
    parts.hardwareWriteTag = new QuillaneHardwareWriteTag(context, true, &row);
    parts.readout = new QuillaneShrinkingReadout(0.9, &row);
    parts.readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    header->addWidget(parts.icon, 0, Qt::AlignVCenter);
    // The only stretch in the header: the title takes the spare width and wraps within it, while
    // the other parts keep their own.
    header->addWidget(parts.title, 1);
    header->addWidget(parts.hardwareWriteTag, 0, Qt::AlignVCenter);
    header->addSpacing(8);
    header->addWidget(parts.readout, 0, Qt::AlignVCenter);
    column->addLayout(header);
    parts.slider = new QuillaneStepSlider(&row);
    column->addWidget(parts.slider);
    return parts;
}

QuillaneMenuSliderRowIcon::QuillaneMenuSliderRowIcon(QuillaneViewContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    // Lets mouse events over the symbol pass to the row.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void QuillaneMenuSliderRowIcon::setSymbol(std::string name, int side) {
    symbol_ = std::move(name);
    setFixedSize(side, side);
    // Needed when only the name changes, since setting the same fixed size does not repaint.
    update();
}

void QuillaneMenuSliderRowIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintQuillaneSystemSymbol(painter, symbol_, QRectF(rect()), context_.primaryLabelColor());
}

} // namespace ulvo
