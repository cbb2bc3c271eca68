/*
 * These tests build the panel header from the connected displays, the resolved selection and the
 * stored selection number. The icon and the name follow the resolved display, while the menu's
 * check mark follows the number, so the two can disagree once the numbered display is gone. The
 * menu exists only when there is a choice to make.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/Panel/MenuPanelHeader.h"

namespace ulvo {
namespace {

DisplaySnapshot headerDisplay(DisplayID id, std::string name, bool builtIn) {
    DisplaySnapshot display;
    display.id = id;
    display.name = std::move(name);
    display.isBuiltin = builtIn;
    return display;
}

// The brackets mark text that went through this formatter. A display name without them would show
// that the header skipped the label function, and the product name stays bare because it belongs
// to no display.
std::string headerLabel(const DisplaySnapshot& display) {
    return "[" + display.name + "]";
}

TEST(MenuPanelHeader, IconNameAndMenuFollowTheDisplaysAndTheSelection) {
    const auto builtIn = headerDisplay(1, "Built-in", true);
    const auto external = headerDisplay(5, "Studio", false);
    using Item = MenuPanelHeader::MenuItem;
    using Icon = MenuPanelHeader::ScreenIcon;
    struct Case {
        const char* why;
        std::vector<DisplaySnapshot> displays;
        std::optional<DisplaySnapshot> selected;
        std::optional<DisplayID> selectedID;
        Icon icon;
        std::string name;
        std::vector<Item> items;
    };
    // In the last row, number 9 matches neither display 1 nor 5, so no entry is checked, although
    // the built-in display passed as the selection still supplies the icon and the name.
    const std::vector<Case> cases{
        {"no display: plain screen, the product name, no menu",
         {},
         std::nullopt,
         std::nullopt,
         Icon::display,
         "Ulvo",
         {}},
        {"one built-in display: never a one-entry menu", {builtIn}, builtIn, 1, Icon::builtInDisplay, "[Built-in]", {}},
        {"two displays: a menu with the check on the selection",
         {builtIn, external},
         external,
         5,
         Icon::display,
         "[Studio]",
         {{1, "[Built-in]", false}, {5, "[Studio]", true}}},
        {"selected number gone: the fallback names the header, no entry is checked",
         {builtIn, external},
         builtIn,
         9,
         Icon::builtInDisplay,
         "[Built-in]",
         {{1, "[Built-in]", false}, {5, "[Studio]", false}}},
    };
    for (const auto& c : cases) {
        const auto header = MenuPanelHeader::make(c.displays, c.selected, c.selectedID, headerLabel);
        EXPECT_EQ(header.screenIcon, c.icon) << c.why;
        EXPECT_EQ(header.selectedName, c.name) << c.why;
        EXPECT_EQ(header.menuItems, c.items) << c.why;
        // showsMenu has to agree with the entries: with one display the list itself is empty, so
        // no separate display count is needed to hide the menu.
        EXPECT_EQ(header.showsMenu(), !c.items.empty()) << c.why;
    }
}

} // namespace
} // namespace ulvo
