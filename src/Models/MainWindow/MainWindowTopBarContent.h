#pragma once

#include <string>
#include <vector>

#include "Models/DisplayID.h"
#include "Models/Navigation/MainWindowNavigation.h"
#include "Models/Preferences/Appearance.h"
#include "Models/Language.h"
#include "Models/Support/MainWindowTarget.h"

namespace ulvo {

// One page tab of the main window's top bar.
struct MainWindowTabContent {
    MainWindowTaskRoute route = MainWindowTaskRoute::adjust;
    // "Adjust" / "조정" and so on, picked by language.
    std::string title;
    // The digit of its Ctrl shortcut, 1 to 4 in page order.
    int shortcutDigit = 1;
    // Pages that act on a display cannot be used without one: dimmed and disabled.
    bool isAvailable = true;
    // The selected section's page, when it can be used.
    bool isCurrent = false;
    // The page's first section, which the tab opens.
    MainWindowTarget target = MainWindowTarget::adjustEssentials;
    double opacity = 1;
    // The title and its shortcut, or why the tab cannot be used (in the interface language).
    std::string toolTip;
    // Read by assistive technology: why the tab cannot be used, else empty.
    std::string accessibilityHint;

    bool operator==(const MainWindowTabContent&) const = default;
};

struct MainWindowDisplayPickerItem {
    DisplayID displayID = 0;
    std::string title;
    // The display the window shows now: its menu item is checked.
    bool isSelected = false;

    bool operator==(const MainWindowDisplayPickerItem&) const = default;
};

struct MainWindowAppearanceItem {
    Appearance appearance = Appearance::system;
    // The symbol's name ("circle.lefthalf.filled", "sun.max", "moon").
    std::string symbol;
    std::string label;
    bool isSelected = false;

    bool operator==(const MainWindowAppearanceItem&) const = default;
};

// What the top bar shows, decided from the window's state and the store's: the four tabs, the
// display picker, the appearance menu and the leading inset. Texts are in the interface language.
struct MainWindowTopBarContent {
    std::vector<MainWindowTabContent> tabs;
    // The selected display's label, or "디스플레이 없음" in the interface language.
    std::string displayPickerTitle;
    std::vector<MainWindowDisplayPickerItem> displayPickerItems;
    std::vector<MainWindowAppearanceItem> appearanceItems;
    std::string appearanceSymbol;
    std::string appearanceLabel;
    std::string appearanceDetail;
    // 84 points beside the window's own buttons, 26 in full screen.
    double leadingInset = 84;

    struct Input {
        MainWindowTarget selectedTarget = MainWindowTarget::supportLiveHealth;
        bool hasDisplay = false;
        // The selected display's label (used only with a display).
        std::string selectedDisplayLabel;
        std::vector<MainWindowDisplayPickerItem> displays;
        Appearance appearance = Appearance::system;
        Language language = Language::korean;
        bool isFullScreen = false;
    };

    static MainWindowTopBarContent make(const Input& input);

    bool operator==(const MainWindowTopBarContent&) const = default;
};

} // namespace ulvo
