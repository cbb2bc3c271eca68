#include "Views/Components/QuillaneMenuSliderRowHeader.h"

#include <QPainter>

#include <cmath>
#include "Views/Components/QuillaneViewContext.h"

namespace ulvo {

void paintSliderRowSymbol(QPainter& painter, std::string_view name, const QRectF& rect, const QColor& color) {
    const double side = std::min(rect.width(), rect.height());
    const QPointF centre = rect.center();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, std::max(1.0, side / 12), Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (name == "sun.max" || name == "sun.min") {
        const double core = side * (name == "sun.max" ? 0.2 : 0.16);
        painter.drawEllipse(centre, core, core);
        const double inner = side * 0.32;
        const double outer = side * (name == "sun.max" ? 0.46 : 0.4);
        for (int ray = 0; ray < 8; ++ray) {
            const double angle = ray * M_PI / 4;
            painter.drawLine(centre + QPointF(std::cos(angle) * inner, std::sin(angle) * inner),
                             centre + QPointF(std::cos(angle) * outer, std::sin(angle) * outer));
        }
    } else if (name == "hand.tap") {
        // A fingertip touching down: a dot inside two arcs.
        painter.setBrush(color);
        painter.drawEllipse(centre + QPointF(0, side * 0.12), side * 0.1, side * 0.1);
        painter.setBrush(Qt::NoBrush);
        for (const double radius : {side * 0.24, side * 0.4}) {
            const QRectF arc(centre.x() - radius, centre.y() + side * 0.12 - radius, radius * 2, radius * 2);
            painter.drawArc(arc, 30 * 16, 120 * 16);
        }
    } else {
        painter.drawEllipse(centre, side * 0.36, side * 0.36);
    }
    painter.restore();
}

QuillaneMenuSliderRowIcon::QuillaneMenuSliderRowIcon(QuillaneViewContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void QuillaneMenuSliderRowIcon::setSymbol(std::string name, int side) {
    symbol_ = std::move(name);
    setFixedSize(side, side);
    update();
}

void QuillaneMenuSliderRowIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintSliderRowSymbol(painter, symbol_, QRectF(rect()), context_.primaryLabelColor());
}

} // namespace ulvo
