#include "Views/MainWindow/Support/SupportRowButton.h"

#include <QHBoxLayout>
#include <QPainter>

namespace ulvo {

SupportRowButton::SupportRowButton(QWidget* parent) : QAbstractButton(parent) {
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setCursor(Qt::PointingHandCursor);
}

void SupportRowButton::addContent(QWidget* content, int stretch, Qt::Alignment alignment) {
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    row_->addWidget(content, stretch, alignment);
}

QSize SupportRowButton::sizeHint() const {
    return row_->sizeHint();
}

QSize SupportRowButton::minimumSizeHint() const {
    return row_->minimumSize();
}

bool SupportRowButton::hasHeightForWidth() const {
    return row_->hasHeightForWidth();
}

int SupportRowButton::heightForWidth(int width) const {
    return row_->hasHeightForWidth() ? row_->totalHeightForWidth(width) : row_->sizeHint().height();
}

void SupportRowButton::paintEvent(QPaintEvent*) {
    if (!hasFocus()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QColor ring = palette().color(QPalette::Highlight);
    ring.setAlphaF(0.6);
    painter.setPen(QPen(ring, 1.5));
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
}

} // namespace ulvo
