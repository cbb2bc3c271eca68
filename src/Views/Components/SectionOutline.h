#pragma once

#include <QColor>
#include <QWidget>

namespace ulvo {

// The rounded outline drawn for a moment around a section that navigation brought into view. A
// widget of its own, laid over what it outlines by its owner, so it can reach beyond that
// section's rectangle without moving its content; it takes no clicks.
class SectionOutline final : public QWidget {
public:
    explicit SectionOutline(QWidget* parent);
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};

} // namespace ulvo
