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
    // An inert button keeps its place among the controls and the keyboard focus, but a click or a
    // key does nothing and the pointer draws no wash over it: a row that cannot be used again (the
    // preset the display has now), which the keyboard user who just pressed it stays on. A disabled
    // button could not keep the focus.
    void setInert(bool inert);
    bool isInert() const { return inert_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QColor hoverColor_ = Qt::transparent;
    bool hovered_ = false;
    bool inert_ = false;
};

} // namespace ulvo
