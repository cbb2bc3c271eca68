#include "Views/Components/WrappingPushButton.h"

#include <QFontMetricsF>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>
#include <cmath>

#include "Views/Bridge/InterfaceText.h"

namespace ulvo {
namespace {

constexpr int wrappingTitleFlags = Qt::AlignCenter | Qt::TextWordWrap;
// A width the style adds nothing to but its padding (styles widen short titles to a least width).
constexpr int wrappingPaddingProbe = 1000;

// The title's width on one line, with a pixel of slack: drawn text rounds its advance up, and a
// title exactly as wide as its room would wrap.
int oneLineTitleWidth(const QFontMetricsF& metrics, const QString& text) {
    return static_cast<int>(std::ceil(metrics.horizontalAdvance(text))) + 1;
}

} // namespace

WrappingPushButton::WrappingPushButton(const QString& text, QWidget* parent) : QPushButton(parent) {
    setText(text);
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrappingPushButton::setText(const QString& text) {
    setDrawnButtonText(*this, text);
    updateGeometry();
}

QSize WrappingPushButton::titlePadding() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const QSize probe(wrappingPaddingProbe, fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, probe, this) - probe;
}

QRect WrappingPushButton::titleRect(const QSize& size) const {
    const QSize padding = titlePadding();
    const int left = padding.width() / 2;
    const int top = padding.height() / 2;
    return {left, top, std::max(1, size.width() - padding.width()), std::max(1, size.height() - padding.height())};
}

QSize WrappingPushButton::sizeHint() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const QFontMetricsF metrics(font());
    const QSize title(oneLineTitleWidth(metrics, text()), static_cast<int>(std::ceil(metrics.height())));
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, title, this);
}

QSize WrappingPushButton::minimumSizeHint() const {
    const QFontMetricsF metrics(font());
    int widest = 0;
    for (const QString& word : text().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        widest = std::max(widest, oneLineTitleWidth(metrics, word));
    }
    const QSize natural = sizeHint();
    // The lines it wraps onto at a width come from heightForWidth: a layout that took the height at
    // the least width for a floor would leave the button, and all around it, that tall everywhere.
    return {std::min(natural.width(), widest + titlePadding().width()), natural.height()};
}

int WrappingPushButton::heightForWidth(int width) const {
    const QSize natural = sizeHint();
    if (width >= natural.width()) return natural.height();
    const QRect room = titleRect(QSize(width, natural.height()));
    const QRectF wrapped =
        QFontMetricsF(font()).boundingRect(QRectF(0, 0, room.width(), 100000), wrappingTitleFlags, text());
    return std::max(natural.height(), static_cast<int>(std::ceil(wrapped.height())) + titlePadding().height());
}

void WrappingPushButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    style()->drawItemText(&painter, titleRect(size()), wrappingTitleFlags, palette(), isEnabled(), text(),
                          QPalette::ButtonText);
}

} // namespace ulvo
