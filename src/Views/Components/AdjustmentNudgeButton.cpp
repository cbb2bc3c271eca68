/*
 * Draws a square minus or plus button and keeps its spoken label, tooltip and size in step with
 * the context's language and text size. setDescription() stores the title and step, then calls
 * render(), which rebuilds the label and the fixed square. paintEvent() reads colours and scale
 * from the context each time, so the owner calls render() after a language or text size change and
 * no drawing state is kept here.
 */
#include "Views/Components/AdjustmentNudgeButton.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "Views/Components/ViewContext.h"

namespace ulvo {

AdjustmentNudgeButton::AdjustmentNudgeButton(ViewContext& context, AdjustmentNudgeDirection direction, QWidget* parent)
    : QAbstractButton(parent), context_(context), direction_(direction) {
    setCursor(Qt::ArrowCursor);
    // Tab reaches the button but a mouse press does not, so clicking it leaves the keyboard focus
    // where it was.
    setFocusPolicy(Qt::TabFocus);
    render();
}

void AdjustmentNudgeButton::setDescription(const std::string& koreanTitle, double step) {
    title_ = koreanTitle;
    step_ = step;
    render();
}

void AdjustmentNudgeButton::render() {
    const QString label =
        QString::fromStdString(AdjustmentNudge::accessibilityLabel(title_, direction_, step_, context_.language()));
    setAccessibleName(label);
    setToolTip(label);
    // Rounded up, as a cast alone would cut a fraction off the side. sizeHint() computes the same
    // value, and the two must agree.
    const int side = static_cast<int>(std::ceil(AdjustmentNudge::buttonSide(context_.textSize())));
    setFixedSize(side, side);
    update();
}

QSize AdjustmentNudgeButton::sizeHint() const {
    const int side = static_cast<int>(std::ceil(AdjustmentNudge::buttonSide(context_.textSize())));
    return {side, side};
}

void AdjustmentNudgeButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The glyph is drawn at the size an 11-point semibold symbol would take, scaled with the text.
    const double arm = 11 * context_.textScale() * 0.36;
    // The stroke stops thinning below a text scale of 0.875, where 1.6 times the scale reaches
    // 1.4.
    const double weight = std::max(1.4, 1.6 * context_.textScale());
    QColor colour = isEnabled() ? context_.primaryLabelColor() : context_.color(ThemeToken::textFaint);
    if (isEnabled() && isDown()) {
        colour = context_.color(ThemeToken::accentText);
    }
    QPen pen(colour, weight, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    const QPointF centre = QRectF(rect()).center();
    painter.drawLine(QPointF(centre.x() - arm, centre.y()), QPointF(centre.x() + arm, centre.y()));
    if (direction_ == AdjustmentNudgeDirection::increment) {
        painter.drawLine(QPointF(centre.x(), centre.y() - arm), QPointF(centre.x(), centre.y() + arm));
    }
    if (hasFocus()) {
        painter.setPen(QPen(context_.color(ThemeToken::accent, 0.7), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
    }
}

} // namespace ulvo
