#pragma once

#include <QString>
#include <QWidget>

namespace ulvo {

// The selected display's name in the panel header: wrapped at word boundaries, over as many lines
// as it needs or at most `maximumLines`, in which case the last line shown ends in an ellipsis.
// The full name stays its text and its accessible name, and is its tool tip while it is cut.
// Main thread only.
class MenuPanelDisplayNameLabel final : public QWidget {
public:
    explicit MenuPanelDisplayNameLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    // 0 means no limit.
    void setMaximumLines(int lines);
    int maximumLines() const { return maximumLines_; }

    // The lines drawn at `width`, the last one elided when the name needs more than the limit.
    QStringList linesAt(int width) const;
    bool isCutAt(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshToolTip();

    QString text_;
    int maximumLines_ = 0;
};

} // namespace ulvo
