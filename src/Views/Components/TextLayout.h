#pragma once

#include <QAbstractButton>
#include <memory>

class QLabel;

namespace ulvo {

class ViewContext;
class StoreBinding;

// Lets a label wrap onto as many lines as its text needs, its lines aligned by `alignment`
// (leading, centre or trailing), growing downwards rather than being cut: a long Korean or English
// sentence never ends in an ellipsis.
void applyMultilineText(QLabel& label, Qt::Alignment alignment);

// A plain button (no chrome of its own; its owner paints a background behind it if any) that
// fills the width it is offered and is never shorter than the text size's button height (30, 34,
// 40 or 46 points): its label is padded `horizontalPadding` left and right and 4 top and bottom,
// and placed at `alignment` inside. Main thread only; `context` outlives it.
class AccessibleButton final : public QAbstractButton {
public:
    AccessibleButton(const ViewContext& context, const QString& text, Qt::Alignment alignment, double horizontalPadding,
                     QWidget* parent = nullptr);
    ~AccessibleButton() override;

    // Where the label's text is drawn inside the button now.
    QRectF labelRect() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    const ViewContext& context_;
    Qt::Alignment alignment_;
    double horizontalPadding_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
