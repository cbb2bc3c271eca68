/*
 * Paints a rounded tile with a symbol centred on it, with every proportion derived from one size.
 * The size is fixed at construction, so an environment change only needs a repaint, in which the
 * colours are read again.
 */
#include "Views/Components/QuillaneCuteSymbolIcon.h"

#include <QPainter>
#include <cmath>

#include "Models/Components/QuillaneChromeStyle.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/QuillaneShapePainting.h"
#include "Views/Components/QuillaneSystemSymbol.h"
#include "Views/Components/QuillaneViewContext.h"

namespace ulvo {

// A size that is not finite or not above zero is stored as 0, which gives an empty widget and
// keeps NaN and infinity out of the integer conversion in sizeHint.
QuillaneCuteSymbolIcon::QuillaneCuteSymbolIcon(const QuillaneViewContext& context, std::string systemName, double size,
                                               QWidget* parent)
    : QWidget(parent), context_(context), systemName_(std::move(systemName)),
      size_(std::isfinite(size) && size > 0 ? size : 0) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { update(); });
    context_.watchEnvironment(*binding_);
}

QuillaneCuteSymbolIcon::~QuillaneCuteSymbolIcon() = default;

QSize QuillaneCuteSymbolIcon::sizeHint() const {
    const int side = static_cast<int>(std::ceil(size_));
    return {side, side};
}

void QuillaneCuteSymbolIcon::paintEvent(QPaintEvent*) {
    const auto style = quillaneSymbolTileStyle(context_.colorScheme());
    QPainter painter(this);
    // The widget's side is rounded up but the tile keeps its exact size, so it is centred: size
    // 28.5 in a widget of 29 starts at 0.25.
    const QRectF tile((width() - size_) / 2, (height() - size_) / 2, size_, size_);
    paintQuillaneRoundedShape(painter, tile, 0.3 * size_, context_.color(style.fill.token, style.fill.opacity),
                              context_.color(style.border.token, style.border.opacity));
    const double symbol = 0.48 * size_;
    paintQuillaneSystemSymbol(painter, systemName_,
                              QRectF(tile.center().x() - symbol / 2, tile.center().y() - symbol / 2, symbol, symbol),
                              palette().color(foregroundRole()));
}

} // namespace ulvo
