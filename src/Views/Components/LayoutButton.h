#pragma once

#include <QAbstractButton>

class QBoxLayout;

namespace ulvo {

// A plain button whose label is a box layout of the owner's widgets: the whole rectangle takes the
// clicks (the children put into it let them through) and the button measures itself by its
// layout. Main thread only.
class LayoutButton : public QAbstractButton {
public:
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    // Takes `content` as the button's layout, inset by the room the focus ring takes.
    LayoutButton(QBoxLayout* content, QWidget* parent);

    QBoxLayout* boxLayout() const { return content_; }
    // Lets mouse events of `child` (in the layout) reach the button.
    static void letClicksThrough(QWidget& child);

private:
    QBoxLayout* content_;
};

} // namespace ulvo
