/*
 * Draws a short text, with or without a symbol before it, on a rounded fill. setBadge keeps the
 * symbol and colours and reserves room for them in the label's margins; paintEvent then draws fill
 * and symbol, and QLabel sets the text on top, inside those margins. The font has to be set before
 * setBadge, because the symbol's margin is measured from it.
 */
#include "Views/Settings/Import/SettingsImportBadge.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include "Views/Components/SystemSymbol.h"

namespace ulvo {
namespace {

constexpr int badgeHorizontalPadding = 7;
constexpr int badgeVerticalPadding = 4;
constexpr int badgeSymbolGap = 4;

} // namespace

SettingsImportBadge::SettingsImportBadge(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SettingsImportBadge::setBadge(const QString& text, std::string symbol, QColor ink, QColor fill) {
    symbol_ = std::move(symbol);
    ink_ = ink;
    fill_ = fill;
    setText(text);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, ink);
    setPalette(palette);
    // The symbol is as tall as the text and stands in the left margin.
    const int symbolWidth = isKnownSystemSymbol(symbol_) ? fontMetrics().height() + badgeSymbolGap : 0;
    // With a font height of 14, a known symbol gives a left margin of 7 + 14 + 4 = 25; an unknown
    // one leaves 7.
    setContentsMargins(badgeHorizontalPadding + symbolWidth, badgeVerticalPadding, badgeHorizontalPadding,
                       badgeVerticalPadding);
    updateGeometry();
    update();
}

void SettingsImportBadge::paintEvent(QPaintEvent* event) {
    {
        // The inner scope ends this painter before QLabel::paintEvent opens its own on the same
        // widget.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF shape = QRectF(rect());
        QPainterPath capsule;
        capsule.addRoundedRect(shape, shape.height() / 2, shape.height() / 2);
        painter.fillPath(capsule, fill_);
        if (isKnownSystemSymbol(symbol_)) {
            const double side = fontMetrics().height();
            paintSystemSymbol(painter, symbol_, QRectF(badgeHorizontalPadding, (shape.height() - side) / 2, side, side),
                              ink_);
        }
    }
    QLabel::paintEvent(event);
}

} // namespace ulvo
