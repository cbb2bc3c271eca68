#pragma once

class QKeyEvent;
class QWidget;

namespace ulvo {

// Return and Enter press the focused button of `window`, as Space does: the windows' row buttons
// are buttons to a keyboard user, and outside a dialog Qt's buttons take Space alone. Called from a
// window's own key handler, which sees only the keys its focused control left unhandled (a dialog
// keeps its own default button). Accepts the event and returns true when it pressed a button.
bool pressFocusedButtonOnReturn(QWidget& window, QKeyEvent& event);

} // namespace ulvo
