/*
 * Sets labels up to wrap, and draws a one-line button whose font, height and colours come from the
 * ViewContext. Its binding runs render() when a watched setting changes; that sets the widget's
 * font, from which sizeHint() measures the button and labelRect() places the text for
 * paintEvent().
 */
#include "Views/Components/TextLayout.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <cmath>

#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/ViewContext.h"

namespace ulvo {

namespace {

constexpr double accessibleButtonVerticalPadding = 4;

} // namespace

void applyMultilineText(QLabel& label, Qt::Alignment alignment) {
    label.setWordWrap(true);
    // Vertical flags are dropped, so AlignRight | AlignVCenter becomes AlignRight | AlignTop and
    // spare height stays below the text.
    label.setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    label.setSizePolicy(policy);
}

// A padding that is NaN, infinite or negative counts as 0, so the sizes computed from it stay
// finite.
AccessibleButton::AccessibleButton(const ViewContext& context, const QString& text, Qt::Alignment alignment,
                                   double horizontalPadding, QWidget* parent)
    : QAbstractButton(parent), context_(context), alignment_(alignment),
      horizontalPadding_(std::isfinite(horizontalPadding) && horizontalPadding > 0 ? horizontalPadding : 0) {
    setText(text);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

// Defined here, where StoreBinding is complete, as the unique_ptr needs to delete it.
AccessibleButton::~AccessibleButton() = default;

void AccessibleButton::render() {
    setFont(context_.defaultFont());
    // The vertical policy is Fixed, so a new font changes the height only once the layout asks for
    // sizeHint() again.
    updateGeometry();
    update();
}

QSize AccessibleButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    const double width = metrics.horizontalAdvance(text()) + 2 * horizontalPadding_;
    const double height =
        std::max(context_.buttonMinimumHeight(), metrics.height() + 2 * accessibleButtonVerticalPadding);
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

QSize AccessibleButton::minimumSizeHint() const {
    return sizeHint();
}

QRectF AccessibleButton::labelRect() const {
    const QRectF inner = QRectF(rect()).adjusted(horizontalPadding_, accessibleButtonVerticalPadding,
                                                 -horizontalPadding_, -accessibleButtonVerticalPadding);
    const QFontMetricsF metrics(font());
    const QSizeF label(std::min(inner.width(), metrics.horizontalAdvance(text())),
                       std::min(inner.height(), metrics.height()));
    // Centred unless a flag says otherwise: a 120-wide button with padding 10 and a 40-wide label
    // gives x = 10 + (100 - 40) / 2 = 40, or 70 for AlignRight.
    double x = inner.left() + (inner.width() - label.width()) / 2;
    if (alignment_ & Qt::AlignLeft) x = inner.left();
    if (alignment_ & Qt::AlignRight) x = inner.right() - label.width();
    double y = inner.top() + (inner.height() - label.height()) / 2;
    if (alignment_ & Qt::AlignTop) y = inner.top();
    if (alignment_ & Qt::AlignBottom) y = inner.bottom() - label.height();
    return {QPointF(x, y), label};
}

void AccessibleButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(isEnabled() ? context_.primaryLabelColor() : context_.secondaryLabelColor());
    const QRectF area = labelRect();
    // The half pixel keeps rounding from eliding a label that just fits.
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, area.width() + 0.5));
}

} // namespace ulvo
