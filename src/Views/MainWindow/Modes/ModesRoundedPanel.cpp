/*
 * Paints two shapes by hand: a panel behind a layout, with a fill and an optional, possibly dashed
 * border, and a capsule badge around a short text. The setters store values and request a repaint,
 * and paintEvent() draws from what is stored. The badge's setter also announces a new size,
 * because its size hint follows the text and font.
 */
#include "Views/MainWindow/Modes/ModesRoundedPanel.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace ulvo {

ModesRoundedPanel::ModesRoundedPanel(Direction direction, QMargins padding, double cornerRadius, QWidget* parent)
    : QWidget(parent), cornerRadius_(cornerRadius) {
    setAttribute(Qt::WA_TranslucentBackground);
    if (direction == Direction::vertical) {
        layout_ = new QVBoxLayout(this);
    } else {
        layout_ = new QHBoxLayout(this);
    }
    layout_->setContentsMargins(padding);
}

void ModesRoundedPanel::setColors(QColor fill, QColor border, double borderWidth) {
    fill_ = fill;
    border_ = border;
    borderWidth_ = borderWidth;
    update();
}

void ModesRoundedPanel::setDashes(std::vector<double> dashes) {
    dashes_ = std::move(dashes);
    update();
}

void ModesRoundedPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border is drawn inside the shape, so the shape is inset by half its width.
    const double inset = borderWidth_ / 2;
    // The pen is centred on the path: with a border of 2 the inset is 1, so a 100 by 40 widget
    // gets a 98 by 38 path and the stroke ends exactly at the widget's edge.
    const QRectF shape = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    path.addRoundedRect(shape, cornerRadius_, cornerRadius_);
    if (fill_.alpha() > 0) painter.fillPath(path, fill_);
    if (borderWidth_ > 0 && border_.alpha() > 0) {
        QPen pen(border_, borderWidth_);
        if (!dashes_.empty()) {
            QList<qreal> pattern;
            // Qt counts dashes in pen widths.
            for (const double dash : dashes_) pattern.append(dash / borderWidth_);
            // Dashes of 6 on and 4 off with a border of 2 become 3 and 2. The division cannot meet
            // a zero width, since the enclosing check requires a positive one.
            pen.setDashPattern(pattern);
        }
        painter.setPen(pen);
        painter.drawPath(path);
    }
}

ModesBadgeLabel::ModesBadgeLabel(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ModesBadgeLabel::setBadge(const QString& text, const QFont& font, QColor color, double fillOpacity) {
    text_ = text;
    color_ = color;
    fillOpacity_ = fillOpacity;
    setFont(font);
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize ModesBadgeLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    // A text 40 wide in a font 16 high gives 55 by 22: 7 on each side plus 1 spare, and 3 above
    // and below.
    return {metrics.horizontalAdvance(text_) + 14 + 1, metrics.height() + 6};
}

void ModesBadgeLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = color_;
    // Multiplies the two opacities, so a half-transparent colour at 0.12 fills at 0.06.
    fill.setAlphaF(static_cast<float>(fillOpacity_ * color_.alphaF()));
    const QRectF shape = QRectF(rect());
    const double radius = shape.height() / 2;
    QPainterPath path;
    path.addRoundedRect(shape, radius, radius);
    painter.fillPath(path, fill);
    painter.setPen(color_);
    painter.setFont(font());
    painter.drawText(shape, Qt::AlignCenter, text_);
}

} // namespace ulvo
