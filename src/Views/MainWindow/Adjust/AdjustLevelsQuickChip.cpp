/*
 * Shows a button made of two wrapped labels over a painted panel, with a height that follows the
 * wrapped texts. `setTexts` sets the strings, fonts and colours, then asks the surrounding layout
 * to measure again. Both size hints take their height from `heightForWidth`. `paintEvent` draws
 * just the panel and the focus ring, as the labels are child widgets that paint themselves.
 */
#include "Views/MainWindow/Adjust/AdjustLevelsQuickChip.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"

namespace ulvo {

AdjustLevelsQuickChip::AdjustLevelsQuickChip(const ViewContext& context, QWidget* parent)
    : QAbstractButton(parent), context_(context) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(1);
    label_ = new WrappingLabel(this);
    detail_ = new WrappingLabel(this);
    for (QLabel* text : {label_, detail_}) {
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Presses over the text go straight to the button beneath.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(text);
    }
}

void AdjustLevelsQuickChip::setTexts(const QString& label, const QString& detail) {
    label_->setText(label);
    label_->setFont(context_.defaultFont());
    detail_->setText(detail);
    detail_->setFont(context_.font(FontStyle::caption2));
    // Inside a button a label draws in the button-text role unless told otherwise.
    const std::pair<QLabel*, QColor> inks[] = {{label_, context_.primaryLabelColor()},
                                               {detail_, context_.secondaryLabelColor()}};
    for (const auto& [text, ink] : inks) {
        text->setForegroundRole(QPalette::WindowText);
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, ink);
        text->setPalette(palette);
    }
    // The button's own text is not set here, so a screen reader gets its name from both labels,
    // joined by a comma.
    setAccessibleName(label + QStringLiteral(", ") + detail);
    updateGeometry();
}

// 16 is the left and right margins (8 + 8), 12 the top and bottom ones (6 + 6) and 1 the spacing,
// so these numbers must change together with the constructor's. At width 100 the texts wrap at 84;
// if they need 18 and 14, the result is 12 + 1 + 18 + 14 = 45, or the minimum button height if
// that is larger.
int AdjustLevelsQuickChip::heightForWidth(int width) const {
    const int inner = std::max(1, width - 16);
    const int height = 12 + 1 + label_->heightForWidth(inner) + detail_->heightForWidth(inner);
    return std::max(height, static_cast<int>(context_.buttonMinimumHeight()));
}

QSize AdjustLevelsQuickChip::sizeHint() const {
    const int width = std::max(label_->sizeHint().width(), detail_->sizeHint().width()) + 16;
    return {width, heightForWidth(width)};
}

QSize AdjustLevelsQuickChip::minimumSizeHint() const {
    return {10, heightForWidth(10)};
}

void AdjustLevelsQuickChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = context_.isDark();
    // The half-pixel inset keeps the whole one-pixel outline, which is centred on its path, inside
    // the widget.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(context_.color(ThemeToken::border, dark ? 0.9 : 1.0), 1));
    painter.setBrush(context_.color(ThemeToken::panelFill, isDown() ? 0.6 : 1.0));
    painter.drawRoundedRect(bounds, 9, 9);
    if (hasFocus()) {
        painter.setPen(QPen(context_.color(ThemeToken::accent, 0.6), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(bounds.adjusted(1, 1, -1, -1), 8, 8);
    }
}

} // namespace ulvo
