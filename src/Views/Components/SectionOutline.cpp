#include "Views/Components/SectionOutline.h"

#include <QPainter>
#include <QPainterPath>

namespace ulvo {

SectionOutline::SectionOutline(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void SectionOutline::setColor(const QColor& color) {
    color_ = color;
    update();
}

void SectionOutline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Stroked inside its edge: a 2-point line centred 1 point in.
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    painter.setPen(QPen(color_, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

} // namespace ulvo
