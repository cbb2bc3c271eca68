#include "Views/Panel/MenuPanelPaintedButton.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <algorithm>

namespace ulvo {

MenuPanelPaintedButton::MenuPanelPaintedButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void MenuPanelPaintedButton::setLook(const Look& look) {
    look_ = look;
    updateGeometry();
    update();
}

QSize MenuPanelPaintedButton::sizeHint() const {
    const QFontMetrics metrics(font());
    const int width = metrics.horizontalAdvance(text()) + 2 * look_.horizontalPadding + 2;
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
    const double radius = look_.cornerRadius < 0 ? frame.height() / 2 : look_.cornerRadius;
    QColor fill = look_.fill;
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
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace ulvo
