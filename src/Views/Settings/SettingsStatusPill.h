#pragma once

#include <QColor>
#include <QLabel>

namespace ulvo {

// A status text in a tinted capsule (fill 0.11, border 0.24 of the tint), padded 9 points left and
// right and 5 top and bottom. It hugs a short text; a text longer than the width it is given wraps
// onto more lines (the capsule's ends then round off at most 12 points) instead of being cut off,
// since the settings window's statuses are whole sentences. Main thread only.
class SettingsStatusPill final : public QLabel {
public:
    explicit SettingsStatusPill(QWidget* parent = nullptr);

    void setTint(QColor tint);
    QColor tint() const { return tint_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor tint_;
};

} // namespace ulvo
