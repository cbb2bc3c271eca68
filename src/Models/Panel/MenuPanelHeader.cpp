/*
 * Builds the header in one pass from its arguments alone, holding no state between calls.
 */
#include "Models/Panel/MenuPanelHeader.h"

namespace ulvo {

MenuPanelHeader MenuPanelHeader::make(const std::vector<DisplaySnapshot>& displays,
                                      const std::optional<DisplaySnapshot>& selectedDisplay,
                                      std::optional<DisplayID> selectedDisplayID,
                                      const std::function<std::string(const DisplaySnapshot&)>& label) {
    MenuPanelHeader header;
    if (selectedDisplay) {
        header.screenIcon = selectedDisplay->isBuiltin ? ScreenIcon::builtInDisplay : ScreenIcon::display;
        header.selectedName = label(*selectedDisplay);
    } else {
        header.selectedName = "Ulvo";
    }
    // The check mark follows the stored number, not `selectedDisplay`: when the selection fell
    // back to the first display, its name is shown but no entry is checked. An empty number equals
    // no id.
    if (displays.size() >= 2) {
        for (const auto& display : displays) {
            header.menuItems.push_back({display.id, label(display), selectedDisplayID == display.id});
        }
    }
    return header;
}

} // namespace ulvo
