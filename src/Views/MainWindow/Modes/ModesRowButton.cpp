/*
 * Sets up a button around a vertical or horizontal layout and tracks the pointer in event(), so
 * that paintEvent() can draw a rounded wash while it is hovered.
 */
#include "Views/MainWindow/Modes/ModesRowButton.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace ulvo {

ModesRowButton::ModesRowButton(Direction direction, QWidget* parent)
    : LayoutButton(direction == Direction::vertical ? static_cast<QBoxLayout*>(new QVBoxLayout)
                                                    : static_cast<QBoxLayout*>(new QHBoxLayout),
                   parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt send the hover events that event() relies on; without it the wash might never
    // appear.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ModesRowButton::adopt(QWidget* child) {
    letClicksThrough(*child);
}

bool ModesRowButton::event(QEvent* event) {
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
        hovered_ = event->type() == QEvent::HoverEnter;
        update();
    }
    return QAbstractButton::event(event);
}

void ModesRowButton::paintEvent(QPaintEvent*) {
    // A disabled button shows no wash, even if the pointer was already over it.
    if (!hovered_ || !isEnabled() || hoverColor_.alpha() == 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 4, 4);
    painter.fillPath(path, hoverColor_);
}

} // namespace ulvo
