/*
 * Paints a capsule with a symbol and one line of text, and sizes itself to fit them. setContent()
 * stores what to show and asks for a new layout and a repaint; sizeHint() and paintEvent() then
 * use the same paddings and symbol measures, so a change to one must be matched in the other.
 */
#include "Views/MainWindow/Support/SupportStatusPillView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "Models/Components/ChromeStyle.h"
#include "Views/Components/ShapePainting.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/Support/SupportSymbols.h"

namespace ulvo {
namespace {

constexpr double supportPillSymbolSize = 12;
constexpr double supportPillSymbolSpacing = 5;

} // namespace

SupportStatusPillView::SupportStatusPillView(const ViewContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SupportStatusPillView::setContent(const QString& text, const std::string& symbolName, QColor tint) {
    text_ = text;
    symbolName_ = symbolName;
    tint_ = tint;
    // The font is set before updateGeometry() because sizeHint() measures the text with font().
    setFont(context_.font(FontStyle::caption, FontWeight::semibold));
    setAccessibleName(text);
    updateGeometry();
    update();
}

// Rounds up so that fractional text widths are not cut. A text 40.3 wide needs 40.3 + 12 + 5 =
// 57.3 plus both side paddings, and the sum is then raised to a whole number.
QSize SupportStatusPillView::sizeHint() const {
    const QFontMetricsF metrics(font());
    const double width = metrics.horizontalAdvance(text_) + supportPillSymbolSize + supportPillSymbolSpacing +
                         2 * statusPillHorizontalPadding;
    const double height = std::max(metrics.height(), supportPillSymbolSize) + 2 * statusPillVerticalPadding;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

void SupportStatusPillView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QColor fill = tint_;
    fill.setAlphaF(statusPillFillOpacity);
    QColor border = tint_;
    border.setAlphaF(statusPillBorderOpacity);
    paintCapsule(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), fill, border);
    // Centres the symbol vertically: in a pill 20 high it starts at (20 - 12) / 2 = 4.
    const QRectF symbol(statusPillHorizontalPadding, (height() - supportPillSymbolSize) / 2, supportPillSymbolSize,
                        supportPillSymbolSize);
    paintSupportSymbol(painter, symbolName_, symbol, tint_);
    painter.setPen(context_.primaryLabelColor());
    painter.setFont(font());
    painter.drawText(QRectF(symbol.right() + supportPillSymbolSpacing, 0,
                            width() - symbol.right() - supportPillSymbolSpacing, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text_);
}

} // namespace ulvo
