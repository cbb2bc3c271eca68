#pragma once

#include <QWidget>
#include <functional>

class QColor;
class QFont;
class QLabel;
class QMenu;
class QToolButton;

namespace ulvo {

class ViewContext;

// A row of the tray panel that names the current choice on two lines of text and offers the others
// in a menu behind a button beside them. The menu's entries (one per choice, which may be hundreds)
// are made only when the menu is about to show or is asked for: a panel that renders at every change
// would otherwise make them each time, for a menu that is seldom opened. Main thread only.
class MenuPanelChoiceRow : public QWidget {
    Q_OBJECT
public:
    // The menu with the entries of the last render.
    QMenu& menu() const;
    QToolButton& menuButton() const { return *button_; }
    // Why no choice can apply here, under the row; hidden while they can.
    QLabel& unavailableReasonText() const { return *reason_; }

protected:
    // `secondLineWraps` false keeps the second line to one line, for an owner that elides it.
    MenuPanelChoiceRow(ViewContext& context, bool secondLineWraps, QWidget* parent);

    // The button's label: `text` and an up-down chevron, in the scheme's primary text colour.
    void setButtonText(const QString& text);
    // `fill` puts the last render's entries into the menu when it is next shown or asked for.
    void setPendingMenu(std::function<void()> fill) { pendingMenu_ = std::move(fill); }
    static void setLabelLook(QLabel& label, const QFont& font, const QColor& color);
    // A non-empty `reason` disables the menu's button and draws the reason under the row (a
    // desktop that takes none of what the choices write); an empty one gives the button back.
    void setUnavailableReason(const QString& reason);

    ViewContext& context_;
    QLabel* firstLine_;
    QLabel* secondLine_;
    QMenu* menu_;

private:
    QLabel* reason_;
    QToolButton* button_;
    // Empty once the entries are in the menu.
    mutable std::function<void()> pendingMenu_;
};

} // namespace ulvo
