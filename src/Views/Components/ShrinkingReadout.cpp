/*
 * A one-line label that lowers its font size, down to a minimum scale, when its text is wider than
 * its space. Measurements use the base font rather than the shrunken one, so the size hints don't
 * depend on the current fit and the text can grow back. A changed font, text or size runs the fit
 * again.
 */
#include "Views/Components/ShrinkingReadout.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace ulvo {

ShrinkingReadout::ShrinkingReadout(double minimumScale, QWidget* parent)
    : QLabel(parent), minimumScale_(std::clamp(minimumScale, 0.1, 1.0)), baseFont_(font()) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

void ShrinkingReadout::setBaseFont(const QFont& font) {
    // Rows set their font at every render: the same font asks no window to lay itself out again.
    if (font == baseFont_ && font.resolveMask() == baseFont_.resolveMask()) return;
    baseFont_ = font;
    updateGeometry();
    fit();
}

void ShrinkingReadout::setReadoutText(const QString& text) {
    if (text == this->text()) return;
    setText(text);
    updateGeometry();
    fit();
}

double ShrinkingReadout::naturalTextWidth() const {
    return QFontMetricsF(baseFont_).horizontalAdvance(text());
}

QSize ShrinkingReadout::sizeHint() const {
    const auto margins = contentsMargins();
    // The extra 1 is the pixel that fit sets aside: without margins, text 50.2 wide asks for 52,
    // leaving 51, enough for full size.
    return {static_cast<int>(std::ceil(naturalTextWidth())) + 1 + margins.left() + margins.right() + 2 * margin(),
            static_cast<int>(std::ceil(QFontMetricsF(baseFont_).height())) + margins.top() + margins.bottom() +
                2 * margin()};
}

QSize ShrinkingReadout::minimumSizeHint() const {
    const QSize full = sizeHint();
    const auto margins = contentsMargins();
    const int chrome = margins.left() + margins.right() + 2 * margin();
    return {static_cast<int>(std::ceil(naturalTextWidth() * minimumScale_)) + 1 + chrome, full.height()};
}

void ShrinkingReadout::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

void ShrinkingReadout::fit() {
    const double natural = naturalTextWidth();
    const double available = contentsRect().width() - 2 * margin() - 1;
    // Text 100 wide with 80 available scales to 0.8, or to the minimum if that is larger. Empty
    // text keeps 1 and avoids dividing by zero.
    scale_ = natural <= 0 || available >= natural ? 1.0 : std::max(minimumScale_, available / natural);
    QFont scaled = baseFont_;
    if (scale_ < 1) {
        if (baseFont_.pointSizeF() > 0) {
            scaled.setPointSizeF(baseFont_.pointSizeF() * scale_);
        } else if (baseFont_.pixelSize() > 0) {
            // Pixel sizes are whole numbers; rounding down avoids exceeding the computed scale.
            scaled.setPixelSize(std::max(1, static_cast<int>(std::floor(baseFont_.pixelSize() * scale_))));
        }
    }
    if (scaled != font()) setFont(scaled);
}

} // namespace ulvo
