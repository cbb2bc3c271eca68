#include "Models/Panel/MenuPanelFrame.h"

#include <algorithm>

namespace ulvo {

MenuPanelSize menuPanelSize(TextSize textSize) {
    switch (textSize) {
    case TextSize::standard: return {320, 520};
    case TextSize::large: return {350, 580};
    case TextSize::extraLarge: return {390, 660};
    case TextSize::veryLarge: return {440, 740};
    }
    return {320, 520};
}

double menuPanelHeight(TextSize textSize, std::optional<double> visibleScreenHeight, double scrollContentHeight,
                       double footerHeight) {
    const double cap = menuPanelSize(textSize).heightCap;
    const double visible = visibleScreenHeight.value_or(cap);
    // A tiny or unknown screen still gets a usable panel; the floor applies to the screen term only.
    const double available = std::max(visible - 96, 420.0);
    if (scrollContentHeight > 0 && footerHeight > 0) {
        return std::min({scrollContentHeight + footerHeight, available, cap});
    }
    return std::min(cap, available);
}

} // namespace ulvo
