#pragma once

#include "Views/Components/LayoutButton.h"

namespace ulvo {

// A plain button whose label is a layout of the owner's widgets (a name that wraps, a badge, a
// marker): the whole rectangle reacts to clicks and to Space, and it draws nothing of its own
// except a faint hover wash. Children put into `contentLayout()` let mouse events through.
// Main thread only.
class ModesRowButton final : public LayoutButton {
public:
    enum class Direction { vertical, horizontal };

    explicit ModesRowButton(Direction direction, QWidget* parent = nullptr);

    QBoxLayout* contentLayout() const { return boxLayout(); }
    // Lets mouse events of `child` (already in the layout) reach the button.
    void adopt(QWidget* child);
    void setHoverColor(QColor color) { hoverColor_ = color; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QColor hoverColor_ = Qt::transparent;
    bool hovered_ = false;
};

} // namespace ulvo
