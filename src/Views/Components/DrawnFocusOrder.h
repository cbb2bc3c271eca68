#pragma once

#include <vector>

class QWidget;

namespace ulvo {

// The Tab stops of `scope` (the controls of its window under it that Tab visits: shown, enabled,
// taking Tab, no proxy of another) in the order they are drawn. What is drawn together is read
// together: a card, a column, a scroll area's page, a row or a column of a layout is one block, read
// whole, top to bottom, before the block beside it on its right or under it; the blocks of one holder,
// and the controls laid out together in one, are read line by line from the top, each line from the
// left. So two columns side by side are read one after the other, however their rows line up, and
// the cards of one grid row by row. A scroll area's page is read whole where the area stands, its
// controls where they stand in the page (a long page is read before the bar under it, however far
// it is scrolled). The order in which the controls were made, Qt's own Tab order, does not count:
// a bar made before its page or a section added later is read where it is seen. Main thread.
std::vector<QWidget*> tabStopsAsDrawn(QWidget& scope);

// Tab (`next`) or Shift+Tab from the focused control of `scope` in the drawn order above, round from
// the last stop to the first; the control reached is brought whole into view in the scroll areas
// holding it. Returns false, moving nothing, when the focused control is not one of the stops (the
// caller then leaves the key to Qt). Main thread.
bool moveFocusAsDrawn(QWidget& scope, bool next);

// Brings `control` whole into view in every scroll area that holds it, innermost first, so a
// focused control is never drawn where the user does not see it (half under the page's edge).
void scrollFocusedControlIntoView(QWidget& control);

} // namespace ulvo
