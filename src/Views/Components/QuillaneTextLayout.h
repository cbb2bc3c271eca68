#pragma once

#include <QAbstractButton>
#include <memory>

class QLabel;

namespace ulvo {

class QuillaneViewContext;
class StoreBinding;

// Lets a label wrap onto as many lines as its text needs, its lines aligned by `alignment`
// (leading, centre or trailing), growing downwards rather than being cut: a long Korean or English
// sentence never ends in an ellipsis.
void applyQuillaneMultilineText(QLabel& label, Qt::Alignment alignment);

// A plain button (no chrome of its own; its owner paints a background behind it if any) that
// fills the width it is offered and is never shorter than the text size's button height (30, 34,
// 40 or 46 points): its label is padded `horizontalPadding` left and right and 4 top and bottom,
// and placed at `alignment` inside. Main thread only; `context` outlives it.
class QuillaneAccessibleButton final : public QAbstractButton {
public:
    QuillaneAccessibleButton(const QuillaneViewContext& context, const QString& text, Qt::Alignment alignment,
                             double horizontalPadding, QWidget* parent = nullptr);
    ~QuillaneAccessibleButton() override;

    // Where the label's text is drawn inside the button now.
    QRectF labelRect() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    const QuillaneViewContext& context_;
    Qt::Alignment alignment_;
    double horizontalPadding_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
