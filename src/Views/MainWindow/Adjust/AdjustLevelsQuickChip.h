#pragma once

#include <QAbstractButton>

class QLabel;

namespace ulvo {

class ViewContext;

// One quick tone chip: the option's name over its short description, both wrapping, leading
// aligned, on a soft rounded panel at least as high as the text size's button height. It has no
// selected state. Main thread only; `context` outlives it.
class AdjustLevelsQuickChip final : public QAbstractButton {
public:
    AdjustLevelsQuickChip(const ViewContext& context, QWidget* parent = nullptr);

    // Texts already in the interface language.
    void setTexts(const QString& label, const QString& detail);
    QLabel& labelText() const { return *label_; }
    QLabel& detailText() const { return *detail_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ViewContext& context_;
    QLabel* label_;
    QLabel* detail_;
};

} // namespace ulvo
