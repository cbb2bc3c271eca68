#pragma once

class QWidget;

namespace ulvo {

// Enables or disables `control`. A control that is disabled while it has the keyboard focus (a
// reset button that has just reset what it resets) first hands the focus to its neighbour among the
// Tab stops of `scope` as they are drawn: the stop after it, else the one before it. Qt would hand
// it on in the order the controls were made, often out of `scope`, or drop it, and the next Tab
// would start again from the window's first control. The neighbour shows the focus ring when the
// control had it from the keyboard, and not after a click. Main thread.
void setEnabledKeepingFocusWithin(QWidget& control, bool enabled, QWidget& scope);

} // namespace ulvo
