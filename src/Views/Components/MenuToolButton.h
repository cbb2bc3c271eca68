#pragma once

#include <QToolButton>

namespace ulvo {

// A button that opens its menu (the display picker, a group's "색감 동기화"), drawn in the style's
// own look with its arrow beside its title, clear of both the title and the focus ring. The style
// draws a menu button's arrow a pixel from its right edge, over the end of a title that fills the
// button and under the ring; this one keeps room for the arrow after the title and draws it the
// ring's room in from the edges. Give it a menu and `QToolButton::InstantPopup`. Main thread only.
class MenuToolButton final : public QToolButton {
public:
    using QToolButton::QToolButton;

    QSize sizeHint() const override;

    // Where the arrow is drawn (while the button has a menu), in the button's coordinates.
    QRect arrowRect() const;
    // Where the title is drawn: the button less the arrow's room.
    QRect titleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The style's own arrow size.
    int arrowSide() const;
    int arrowRoom() const;
};

} // namespace ulvo
