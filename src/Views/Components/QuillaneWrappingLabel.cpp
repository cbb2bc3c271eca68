/*
 * Measures wrapped text with font metrics beside QLabel's own answer; sizeHint passes its hinted
 * width through heightForWidth, so both follow the same height rule.
 */
#include "Views/Components/QuillaneWrappingLabel.h"

#include <QFontMetrics>
#include <algorithm>

namespace ulvo {

QuillaneWrappingLabel::QuillaneWrappingLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

int QuillaneWrappingLabel::heightForWidth(int width) const {
    const auto margins = contentsMargins();
    // With width 200, side contents margins of 7 and margin() 0, the text gets 186 pixels; the
    // floor of 1 keeps the rectangle valid when margins use up the width.
    const int textWidth = std::max(1, width - margins.left() - margins.right() - 2 * margin());
    const QRect needed =
        QFontMetrics(font()).boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap | alignment(), text());
    return std::max(QLabel::heightForWidth(width),
                    needed.height() + margins.top() + margins.bottom() + 2 * margin() + 1);
}

QSize QuillaneWrappingLabel::sizeHint() const {
    QSize hint = QLabel::sizeHint();
    hint.setHeight(std::max(hint.height(), heightForWidth(hint.width())));
    return hint;
}

QSize QuillaneWrappingLabel::minimumSizeHint() const {
    QSize hint = QLabel::minimumSizeHint();
    // The floor here is one line of text, not the wrapped height.
    hint.setHeight(std::max(hint.height(),
                            QFontMetrics(font()).height() + contentsMargins().top() + contentsMargins().bottom() + 1));
    return hint;
}

} // namespace ulvo
