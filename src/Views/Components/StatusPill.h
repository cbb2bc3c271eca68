#pragma once

#include <QColor>
#include <QLabel>

namespace ulvo {

// A short status text in a capsule tinted by the caller's colour (fill 0.11, border 0.24), padded
// 9 points left and right and 5 top and bottom. The text keeps the label's own colour and font.
// Main thread only.
class StatusPill final : public QLabel {
public:
    StatusPill(const QString& text, QColor tint, QWidget* parent = nullptr);

    void setTint(QColor tint);
    QColor tint() const { return tint_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor tint_;
};

} // namespace ulvo
