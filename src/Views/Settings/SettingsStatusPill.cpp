#include "Views/Settings/SettingsStatusPill.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace ulvo {

SettingsStatusPill::SettingsStatusPill(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setContentsMargins(9, 5, 9, 5);
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SettingsStatusPill::setTint(QColor tint) {
    tint_ = tint;
    update();
}

int SettingsStatusPill::heightForWidth(int width) const {
    const auto margins = contentsMargins();
    const int textWidth = std::max(1, width - margins.left() - margins.right());
    const QRect needed =
        QFontMetrics(font()).boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap | alignment(), text());
    return needed.height() + margins.top() + margins.bottom() + 1;
}

QSize SettingsStatusPill::sizeHint() const {
    const auto margins = contentsMargins();
    // One line when there is room. The label lays its text out with fractional advances, and
    // text mixing Hangul and Latin takes glyphs from two fonts: whole-pixel advances added up
    // fall short of that layout's width and the last word wraps, so measure as it lays out.
    qreal widest = 0;
    const QFontMetricsF metrics(font());
    for (const QString& line : text().split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.boundingRect(QRectF(0, 0, 100000, 100000), Qt::TextSingleLine, line).width());
    const int width = static_cast<int>(std::ceil(widest)) + 1 + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QSize SettingsStatusPill::minimumSizeHint() const {
    const auto margins = contentsMargins();
    const QFontMetrics metrics(font());
    // The longest word must fit on a line of its own.
    int longestWord = 0;
    for (const QString& word : text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        longestWord = std::max(longestWord, metrics.horizontalAdvance(word));
    }
    const int width = longestWord + 1 + margins.left() + margins.right();
    return {width, metrics.height() + margins.top() + margins.bottom() + 1};
}

void SettingsStatusPill::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const double radius = std::min(shape.height() / 2, 12.0);
        QColor fill = tint_;
        fill.setAlphaF(0.11f);
        QColor border = tint_;
        border.setAlphaF(0.24f);
        painter.setPen(QPen(border, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(shape, radius, radius);
    }
    QLabel::paintEvent(event);
}

} // namespace ulvo
