#pragma once

#include <QLabel>

namespace ulvo {

// A plain-text label that wraps onto as many lines as it needs and is never cut off vertically.
// Qt's own label measures wrapped text with its layout engine, which at fractional font sizes
// can come out a pixel shorter than the text's lines drawn with the font's metrics; this label
// asks for the larger of the two. Main thread only.
class WrappingLabel : public QLabel {
public:
    explicit WrappingLabel(QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    // Layouts ask the same few widths again and again while a window is built and shown, and each
    // answer lays the text out twice: the last answers are kept for as long as everything they
    // depend on is unchanged.
    struct MeasuredHeight {
        int width = -1;
        int height = 0;
    };
    bool measuredInputsAreCurrent() const;
    mutable MeasuredHeight measuredHeights_[4];
    mutable int nextMeasuredHeight_ = 0;
    mutable QString measuredText_;
    mutable QFont measuredFont_;
    mutable QMargins measuredMargins_;
    mutable int measuredMargin_ = 0;
    mutable int measuredIndent_ = 0;
    mutable Qt::Alignment measuredAlignment_;
    mutable bool measuredWordWrap_ = true;
    mutable Qt::TextFormat measuredTextFormat_ = Qt::PlainText;
};

} // namespace ulvo
