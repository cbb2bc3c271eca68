/*
 * Draws a tool button in separate passes for body, title and arrow, so that each gets its own
 * place. The size hint and both rectangles derive from arrowSide, which keeps the width asked for
 * in line with the space drawn in.
 */
#include "Views/Components/MenuToolButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <algorithm>

#include "Views/Components/FocusRing.h"

namespace ulvo {

QSize MenuToolButton::sizeHint() const {
    QSize hint = QToolButton::sizeHint();
    hint.rwidth() += arrowRoom();
    return hint;
}

int MenuToolButton::arrowSide() const {
    // A style metric of 12 gives a side of 6; a metric of 8 would give 2 and is raised to 4.
    return std::max(4, style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, this) - 6);
}

int MenuToolButton::arrowRoom() const {
    return arrowSide() + focusRingContentRoom;
}

QRect MenuToolButton::arrowRect() const {
    const int side = arrowSide();
    return QRect(width() - focusRingContentRoom - side, height() - focusRingContentRoom - side, side, side);
}

QRect MenuToolButton::titleRect() const {
    return rect().adjusted(0, 0, -arrowRoom(), 0);
}

void MenuToolButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // With this feature left on, the style would add an arrow of its own.
    option.features &= ~QStyleOptionToolButton::HasMenu;
    QStyleOptionToolButton body = option;
    body.text.clear();
    painter.drawComplexControl(QStyle::CC_ToolButton, body);
    QStyleOptionToolButton title = option;
    title.rect = titleRect();
    painter.drawControl(QStyle::CE_ToolButtonLabel, title);
    if (!menu()) return;
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = arrowRect();
    painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
}

} // namespace ulvo
