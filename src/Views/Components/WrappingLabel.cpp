#include "Views/Components/WrappingLabel.h"

#include <QFontMetrics>
#include <algorithm>
#include <iterator>

namespace ulvo {

WrappingLabel::WrappingLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

bool WrappingLabel::measuredInputsAreCurrent() const {
    return measuredText_ == text() && measuredFont_ == font() && measuredMargins_ == contentsMargins() &&
           measuredMargin_ == margin() && measuredIndent_ == indent() && measuredAlignment_ == alignment() &&
           measuredWordWrap_ == wordWrap() && measuredTextFormat_ == textFormat();
}

int WrappingLabel::heightForWidth(int width) const {
    // A box layout asks for the height at the whole width it offers, but then lays the label out
    // no wider than its maximum width: measured at the offer, a capped label wrapped onto fewer
    // lines than it shows, and the layout cut off its last line.
    width = std::min(width, maximumWidth());
    if (measuredInputsAreCurrent()) {
        for (const auto& measured : measuredHeights_) {
            if (measured.width == width) return measured.height;
        }
    } else {
        for (auto& measured : measuredHeights_) measured = MeasuredHeight{};
        measuredText_ = text();
        measuredFont_ = font();
        measuredMargins_ = contentsMargins();
        measuredMargin_ = margin();
        measuredIndent_ = indent();
        measuredAlignment_ = alignment();
        measuredWordWrap_ = wordWrap();
        measuredTextFormat_ = textFormat();
    }
    const auto margins = contentsMargins();
    const int textWidth = std::max(1, width - margins.left() - margins.right() - 2 * margin());
    const QRect needed =
        QFontMetrics(font()).boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap | alignment(), text());
    const int height =
        std::max(QLabel::heightForWidth(width), needed.height() + margins.top() + margins.bottom() + 2 * margin() + 1);
    measuredHeights_[nextMeasuredHeight_] = MeasuredHeight{width, height};
    nextMeasuredHeight_ = (nextMeasuredHeight_ + 1) % static_cast<int>(std::size(measuredHeights_));
    return height;
}

QSize WrappingLabel::sizeHint() const {
    QSize hint = QLabel::sizeHint();
    hint.setHeight(std::max(hint.height(), heightForWidth(hint.width())));
    return hint;
}

QSize WrappingLabel::minimumSizeHint() const {
    QSize hint = QLabel::minimumSizeHint();
    hint.setHeight(std::max(hint.height(),
                            QFontMetrics(font()).height() + contentsMargins().top() + contentsMargins().bottom() + 1));
    return hint;
}

} // namespace ulvo
