#include "Views/MainWindow/Modes/ModesRowButton.h"

#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace ulvo {

ModesRowButton::ModesRowButton(Direction direction, QWidget* parent)
    : LayoutButton(direction == Direction::vertical ? static_cast<QBoxLayout*>(new QVBoxLayout)
                                                    : static_cast<QBoxLayout*>(new QHBoxLayout),
                   parent) {
    setFocusPolicy(Qt::StrongFocus);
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

void ModesRowButton::setInert(bool inert) {
    if (inert == inert_) return;
    inert_ = inert;
    setDown(false);
    update();
}

bool ModesRowButton::hitButton(const QPoint& position) const {
    return !inert_ && QAbstractButton::hitButton(position);
}

namespace {

// The keys that press a button.
bool pressesModesRowButton(const QKeyEvent& event) {
    const int key = event.key();
    return key == Qt::Key_Space || key == Qt::Key_Select || key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

void ModesRowButton::keyPressEvent(QKeyEvent* event) {
    if (inert_ && pressesModesRowButton(*event)) {
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ModesRowButton::keyReleaseEvent(QKeyEvent* event) {
    if (inert_ && pressesModesRowButton(*event)) {
        event->accept();
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

void ModesRowButton::paintEvent(QPaintEvent*) {
    if (!hovered_ || !isEnabled() || inert_ || hoverColor_.alpha() == 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 4, 4);
    painter.fillPath(path, hoverColor_);
}

} // namespace ulvo
