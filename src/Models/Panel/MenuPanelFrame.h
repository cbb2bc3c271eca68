#pragma once

#include <optional>

#include "Models/Preferences/TextSize.h"

namespace ulvo {

// The panel's fixed width and the most height it may take, by text size (points).
struct MenuPanelSize {
    double width = 0;
    double heightCap = 0;

    bool operator==(const MenuPanelSize&) const = default;
};

// 320 × 520, 350 × 580, 390 × 660 and 440 × 740 for standard to veryLarge.
MenuPanelSize menuPanelSize(TextSize textSize);

// The height the panel takes. `visibleScreenHeight` is the main screen's height without the
// desktop's panels (nothing when there is no screen: the cap stands in for it). The screen allows
// its height less 96, but never less than 420. Until both measured heights are known (greater than
// 0) the panel opens at the smaller of its cap and what the screen allows; afterwards it fits the
// scrolling content plus the footer within those two limits, and the content scrolls when taller.
double menuPanelHeight(TextSize textSize, std::optional<double> visibleScreenHeight, double scrollContentHeight,
                       double footerHeight);

} // namespace ulvo
