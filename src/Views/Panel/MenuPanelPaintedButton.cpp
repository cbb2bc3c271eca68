/*
 * Paints a button by hand from a Look, the widget's font, its text and an optional symbol.
 * sizeHint() and paintEvent() build on the same symbol side and gap, so a change to how one
 * measures has to reach the other, or the content no longer fits.
 */
#include "Views/Panel/MenuPanelPaintedButton.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <cmath>
#include <utility>

#include "Views/Components/SystemSymbol.h"

namespace ulvo {

namespace {

constexpr double menuPanelButtonSymbolGap = 5;

} // namespace

MenuPanelPaintedButton::MenuPanelPaintedButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void MenuPanelPaintedButton::setLook(const Look& look) {
    look_ = look;
    // Padding and minimum height feed sizeHint(), so the layout must measure again; update() alone
    // would repaint at the old size.
    updateGeometry();
    update();
}

void MenuPanelPaintedButton::setSymbol(std::string name) {
    if (name == symbol_) return;
    symbol_ = std::move(name);
    updateGeometry();
    update();
}

double MenuPanelPaintedButton::symbolSide() const {
    return symbol_.empty() ? 0.0 : std::round(QFontMetrics(font()).height() * 0.85);
}

QSize MenuPanelPaintedButton::sizeHint() const {
    const QFontMetrics metrics(font());
    const double symbol = symbolSide() > 0 ? symbolSide() + menuPanelButtonSymbolGap : 0.0;
    // The last 2 is the border, 1 on each side. Text 40 wide with a 14 symbol and padding 12 gives
    // 40 + 19 + 24 + 2 = 85.
    const int width =
        metrics.horizontalAdvance(text()) + static_cast<int>(std::ceil(symbol)) + 2 * look_.horizontalPadding + 2;
    const int height = std::max(metrics.height() + 2 * look_.verticalPadding, look_.minimumHeight);
    return {width, height};
}

QSize MenuPanelPaintedButton::minimumSizeHint() const {
    return sizeHint();
}

void MenuPanelPaintedButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(0.45);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A button 32 high has a frame 31 high, hence a capsule radius of 15.5.
    const double radius = look_.cornerRadius < 0 ? frame.height() / 2 : look_.cornerRadius;
    QColor fill = look_.fill;
    // Darkening a nearly transparent fill would hardly show, so below alpha 40 the press takes the
    // border's colour at alpha 40 instead.
    if (isDown())
        fill = fill.alpha() < 40 ? QColor(look_.border.red(), look_.border.green(), look_.border.blue(), 40)
                                 : fill.darker(112);
    painter.setBrush(fill);
    painter.setPen(QPen(look_.border, 1));
    painter.drawRoundedRect(frame, radius, radius);
    if (hasFocus()) {
        QPen focus(look_.border, 2);
        painter.setPen(focus);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame.adjusted(1, 1, -1, -1), radius, radius);
    }
    painter.setPen(look_.text);
    painter.setFont(font());
    if (symbol_.empty()) {
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
        return;
    }
    // The symbol and the text, centred together.
    const double side = symbolSide();
    const double textWidth = QFontMetricsF(font()).horizontalAdvance(text());
    // At the hinted width of 85 this is (85 - 14 - 5 - 40) / 2 = 13; the text then runs from 32 to
    // 72, leaving 13 on the right.
    const double left = (width() - side - menuPanelButtonSymbolGap - textWidth) / 2;
    paintSystemSymbol(painter, symbol_, QRectF(left, (height() - side) / 2, side, side), look_.text);
    // Set again because the symbol was drawn with this same painter, whose pen may have changed.
    painter.setPen(look_.text);
    painter.drawText(QRectF(left + side + menuPanelButtonSymbolGap, 0, textWidth + 1, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

} // namespace ulvo
