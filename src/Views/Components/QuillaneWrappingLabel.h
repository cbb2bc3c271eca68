#pragma once

#include <QLabel>

namespace ulvo {

// A plain-text label that wraps onto as many lines as it needs and is never cut off vertically.
// Qt's own label measures wrapped text with its layout engine, which at fractional font sizes
// can come out a pixel shorter than the text's lines drawn with the font's metrics; this label
// asks for the larger of the two. Main thread only.
class QuillaneWrappingLabel final : public QLabel {
public:
    explicit QuillaneWrappingLabel(QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

} // namespace ulvo
