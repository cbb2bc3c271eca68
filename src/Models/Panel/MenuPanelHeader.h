#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Models/DisplayID.h"
#include "Models/DisplaySnapshot.h"

namespace ulvo {

// What the panel's header shows, decided from the store's displays and selection.
struct MenuPanelHeader {
    enum class ScreenIcon { builtInDisplay, display };

    // One entry of the display menu.
    struct MenuItem {
        DisplayID displayID = 0;
        std::string label;
        // The entry of the selected display number carries the check mark; when the selected
        // number is no longer connected, no entry does.
        bool checked = false;

        bool operator==(const MenuItem&) const = default;
    };

    // The kind of the selected display; a plain screen when nothing is selected.
    ScreenIcon screenIcon = ScreenIcon::display;
    // The selected display's label, or "Ulvo" without one.
    std::string selectedName;
    // Empty with fewer than two displays: then the name is plain text and no menu is offered.
    std::vector<MenuItem> menuItems;

    bool showsMenu() const { return !menuItems.empty(); }

    bool operator==(const MenuPanelHeader&) const = default;

    // `selectedDisplay` is the store's selection with its fallback to the first display;
    // `selectedDisplayID` the stored number (for the check mark); `label` gives a display's
    // label in the interface language.
    static MenuPanelHeader make(const std::vector<DisplaySnapshot>& displays,
                                const std::optional<DisplaySnapshot>& selectedDisplay,
                                std::optional<DisplayID> selectedDisplayID,
                                const std::function<std::string(const DisplaySnapshot&)>& label);
};

} // namespace ulvo
