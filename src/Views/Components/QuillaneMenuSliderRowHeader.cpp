#include "Views/Components/QuillaneMenuSliderRowHeader.h"

#include <QPainter>

#include "Views/Components/QuillaneSystemSymbol.h"
#include "Views/Components/QuillaneViewContext.h"

namespace ulvo {

QuillaneMenuSliderRowIcon::QuillaneMenuSliderRowIcon(QuillaneViewContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void QuillaneMenuSliderRowIcon::setSymbol(std::string name, int side) {
    symbol_ = std::move(name);
    setFixedSize(side, side);
    update();
}

void QuillaneMenuSliderRowIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintQuillaneSystemSymbol(painter, symbol_, QRectF(rect()), context_.primaryLabelColor());
}

} // namespace ulvo
