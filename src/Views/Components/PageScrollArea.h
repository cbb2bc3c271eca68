#pragma once

class QScrollArea;
class QWidget;

namespace ulvo {

// The frameless scroll area a page or window scrolls its column in: it resizes its content to its
// width (the content wraps instead of scrolling sideways, so there is no horizontal scroll bar)
// and takes no focus, so that it is no Tab stop of its own: it shows no focus, and the focus
// reaching a control scrolls to it. The caller chooses the vertical scroll bar's policy.
QScrollArea* makePageScrollArea(QWidget* parent);

} // namespace ulvo
