#pragma once

class QWidget;

namespace ulvo {

// Brings what the user just opened into view (a form under the button that opened it, a
// confirmation, a section unrolled): the nearest scroll area holding `opened` scrolls as little as
// needed to show it whole with a small margin, or its top near the top of the visible area when it
// is taller than that area. Nothing scrolls when it is already in view, and nothing happens outside
// a scroll area.
//
// The scroll waits for the layouts of the current turn to settle, and follows `opened` while it
// still grows or moves (a section unrolling, a panel measuring itself again) for one second, or
// until the user scrolls by hand. Main thread only.
void revealOpenedWidget(QWidget& opened);

} // namespace ulvo
