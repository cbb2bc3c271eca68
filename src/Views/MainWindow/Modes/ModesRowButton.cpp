#include "Views/MainWindow/Modes/ModesRowButton.h"

#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace ulvo {

ModesRowButton::ModesRowButton(Direction direction, QWidget* parent) : QAbstractButton(parent) {
    if (direction == Direction::vertical) {
        layout_ = new QVBoxLayout(this);
    } else {
        layout_ = new QHBoxLayout(this);
    }
    layout_->setContentsMargins(0, 0, 0, 0);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ModesRowButton::adopt(QWidget* child) {
    child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize ModesRowButton::sizeHint() const {
    return layout_->sizeHint();
}

QSize ModesRowButton::minimumSizeHint() const {
    return layout_->minimumSize();
}

// Layouts measure a widget that has a layout through that layout; the button only says what its
// layout says, so both ways of asking agree.
bool ModesRowButton::hasHeightForWidth() const {
    return layout_->hasHeightForWidth();
}

int ModesRowButton::heightForWidth(int width) const {
    return layout_->hasHeightForWidth() ? layout_->totalHeightForWidth(width) : layout_->totalSizeHint().height();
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
