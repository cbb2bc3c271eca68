/*
 * Draws one symbol in a fixed square, either bare or on a rounded tile. The setters only store a
 * value and repaint, since neither the name nor the colour affects the size, and they skip the
 * repaint when nothing changes. Colours not set by the owner are looked up at paint time.
 */
#include "Views/MainWindow/Support/SupportSymbolView.h"

#include <QPainter>
#include <cmath>
#include <utility>

#include "Models/Components/ChromeStyle.h"
#include "Views/Components/ShapePainting.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/Support/SupportSymbols.h"

namespace ulvo {

SupportSymbolView::SupportSymbolView(const ViewContext& context, std::string name, double size, Look look,
                                     QWidget* parent)
    : QWidget(parent), context_(context), name_(std::move(name)), size_(size), look_(look) {
    // A fractional size is rounded up to whole units and the drawing is centred in the rest: 16.5
    // gives a side of 17 with 0.25 free around it.
    const int side = static_cast<int>(std::ceil(size_));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QString());
}

void SupportSymbolView::setSymbol(std::string name) {
    if (name == name_) return;
    name_ = std::move(name);
    update();
}

void SupportSymbolView::setColor(QColor color) {
    if (color == color_) return;
    color_ = color;
    update();
}

QSize SupportSymbolView::sizeHint() const {
    const int side = static_cast<int>(std::ceil(size_));
    return {side, side};
}

void SupportSymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF square((width() - size_) / 2, (height() - size_) / 2, size_, size_);
    // An invalid color_ means that setColor() has not supplied one, so the widget's own foreground
    // colour is used.
    if (look_ == Look::plain) {
        paintSupportSymbol(painter, name_, square, color_.isValid() ? color_ : palette().color(foregroundRole()));
        return;
    }
    const auto style = symbolTileStyle(context_.colorScheme());
    paintRoundedShape(painter, square, 0.3 * size_, context_.color(style.fill.token, style.fill.opacity),
                      context_.color(style.border.token, style.border.opacity));
    // The parts scale with the tile: a size of 28 gives a corner radius of 8.4 and a symbol of
    // 13.44.
    const double symbol = 0.48 * size_;
    paintSupportSymbol(painter, name_,
                       QRectF(square.center().x() - symbol / 2, square.center().y() - symbol / 2, symbol, symbol),
                       color_.isValid() ? color_ : context_.primaryLabelColor());
}

} // namespace ulvo
