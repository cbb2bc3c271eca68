/*
 * Turns Return or Enter into a click on the focused button, provided it sits inside the given
 * window.
 */
#include "Views/Components/FocusedButtonReturnKey.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace ulvo {

bool pressFocusedButtonOnReturn(QWidget& window, QKeyEvent& event) {
    if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) return false;
    // The keypad's Enter carries KeypadModifier, so that one is let through; Shift+Return is not
    // handled.
    if (event.modifiers() & ~(Qt::KeypadModifier)) return false;
    auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    if (!button || !window.isAncestorOf(button) || !button->isEnabled() || !button->isVisible()) return false;
    button->click();
    event.accept();
    return true;
}

} // namespace ulvo
