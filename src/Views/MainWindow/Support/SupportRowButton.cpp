/*
 * Lays child views out in a row inside one button and paints only the keyboard focus ring.
 */
#include "Views/MainWindow/Support/SupportRowButton.h"

#include <QHBoxLayout>
#include <QPainter>

namespace ulvo {

SupportRowButton::SupportRowButton(QWidget* parent) : LayoutButton(new QHBoxLayout, parent) {
    // The cast holds because the base was given a QHBoxLayout one line earlier.
    row_ = static_cast<QHBoxLayout*>(boxLayout());
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // Lets the row grow taller when wrapped content gets narrower.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setCursor(Qt::PointingHandCursor);
}

void SupportRowButton::addContent(QWidget* content, int stretch, Qt::Alignment alignment) {
    letClicksThrough(*content);
    row_->addWidget(content, stretch, alignment);
}

void SupportRowButton::paintEvent(QPaintEvent*) {
    if (!hasFocus()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QColor ring = palette().color(QPalette::Highlight);
    ring.setAlphaF(0.6);
    painter.setPen(QPen(ring, 1.5));
    // A 1.5 wide pen reaches 0.75 beyond its path, so the inset of 1 keeps the ring unclipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
}

} // namespace ulvo
