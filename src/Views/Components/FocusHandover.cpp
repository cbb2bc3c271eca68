#include "Views/Components/FocusHandover.h"

#include <QWidget>
#include <algorithm>

#include "Views/Bridge/FocusKeeper.h"
#include "Views/Components/DrawnFocusOrder.h"
#include "Views/Components/FocusRing.h"

namespace ulvo {

void setEnabledKeepingFocusWithin(QWidget& control, bool enabled, QWidget& scope) {
    if (!enabled && control.isEnabled() && control.hasFocus()) {
        const auto stops = tabStopsAsDrawn(scope);
        const auto at = std::find(stops.begin(), stops.end(), &control);
        QWidget* neighbour = nullptr;
        if (at != stops.end() && std::next(at) != stops.end()) {
            neighbour = *std::next(at);
        } else if (at != stops.end() && at != stops.begin()) {
            neighbour = *std::prev(at);
        }
        if (neighbour) {
            // A re-render's focus keeper would otherwise wait for this control to come back and
            // leave no control with the focus meanwhile.
            FocusKeeper::focusHandedOn(control, *neighbour);
            neighbour->setFocus(focusArrivedByKeyboard(control) ? Qt::TabFocusReason : Qt::MouseFocusReason);
            scrollFocusedControlIntoView(*neighbour);
        }
    }
    control.setEnabled(enabled);
}

} // namespace ulvo
