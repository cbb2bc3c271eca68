/*
 * Draws a plus or minus glyph on a square button and leaves the click handling to QAbstractButton.
 * The label and fixed size are computed in render, which runs on construction and whenever the
 * description changes; a new language or text size reaches them through another render call.
 * Colours and glyph size are read from the context at each paint.
 */
#include "Views/Components/QuillaneAdjustmentNudgeButton.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "Views/Components/QuillaneViewContext.h"

namespace ulvo {

QuillaneAdjustmentNudgeButton::QuillaneAdjustmentNudgeButton(QuillaneViewContext& context,
                                                             QuillaneAdjustmentNudgeDirection direction,
                                                             QWidget* parent)
    : QAbstractButton(parent), context_(context), direction_(direction) {
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::TabFocus);
    render();
}

void QuillaneAdjustmentNudgeButton::setDescription(const std::string& koreanTitle, double step) {
    title_ = koreanTitle;
    step_ = step;
    render();
}

void QuillaneAdjustmentNudgeButton::render() {
    const QString label = QString::fromStdString(
        QuillaneAdjustmentNudge::accessibilityLabel(title_, direction_, step_, context_.language()));
    setAccessibleName(label);
    setToolTip(label);
    const int side = static_cast<int>(std::ceil(QuillaneAdjustmentNudge::buttonSide(context_.textSize())));
    setFixedSize(side, side);
    update();
}

QSize QuillaneAdjustmentNudgeButton::sizeHint() const {
    const int side = static_cast<int>(std::ceil(QuillaneAdjustmentNudge::buttonSide(context_.textSize())));
    return {side, side};
}

void QuillaneAdjustmentNudgeButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The glyph is drawn at the size an 11-point semibold symbol would take, scaled with the text.
    const double arm = 11 * context_.textScale() * 0.36;
    // The stroke grows with the text but stays at least 1.4 wide: scale 1 gives 1.6, while scale
    // 0.8 would give 1.28 and is raised to 1.4.
    const double weight = std::max(1.4, 1.6 * context_.textScale());
    QColor colour = isEnabled() ? context_.primaryLabelColor() : context_.color(QuillaneThemeToken::textFaint);
    if (isEnabled() && isDown()) {
        colour = context_.color(QuillaneThemeToken::accentText);
    }
    QPen pen(colour, weight, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // Taken from a QRectF because QRect rounds its centre to whole numbers: for a side of 24 this
    // gives 12, where QRect would give 11.
    const QPointF centre = QRectF(rect()).center();
    painter.drawLine(QPointF(centre.x() - arm, centre.y()), QPointF(centre.x() + arm, centre.y()));
    // Both directions share the horizontal bar; the vertical one turns the minus into a plus.
    if (direction_ == QuillaneAdjustmentNudgeDirection::increment) {
        painter.drawLine(QPointF(centre.x(), centre.y() - arm), QPointF(centre.x(), centre.y() + arm));
    }
    if (hasFocus()) {
        painter.setPen(QPen(context_.color(QuillaneThemeToken::accent, 0.7), 1));
        painter.setBrush(Qt::NoBrush);
        // With a pen 1 wide, this inset puts the focus ring between 1 and 2 units inside the edge,
        // so it is not clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
    }
}

} // namespace ulvo
