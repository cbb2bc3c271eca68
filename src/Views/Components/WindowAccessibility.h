#pragma once

namespace ulvo {

// Makes the application's plain top-level widgets known to screen readers as titled windows rather
// than as anonymous panes (a QWidget shown as a window is otherwise reported as a client area, which
// AT-SPI calls a "filler" with no name). The window's name is its title unless an accessible name is
// set. A plain widget inside a window is never read as a window, even one made without a parent;
// and a frame inside a window reads as a separator when it draws a line, else as a plain container.
// Call before the first window is built; calling again does nothing. Main thread.
void installWindowAccessibility();

} // namespace ulvo
