/*
 * Turns one Input into the values the top bar draws, with its texts already in the chosen
 * language. Tabs follow the order of the route list, and the helper functions beside
 * MainWindowViewState decide their availability, current mark and target. Nothing is kept between
 * calls, so a caller gets a whole new value whenever the window, the displays or the language
 * change.
 */
#include "Models/MainWindow/MainWindowTopBarContent.h"

#include "Models/Components/ChoiceControlStyle.h"
#include "Models/MainWindow/MainWindowViewState.h"

namespace ulvo {

MainWindowTopBarContent MainWindowTopBarContent::make(const Input& input) {
    MainWindowTopBarContent content;
    const std::string unavailableReason = localizedString(input.language, "디스플레이를 연결하거나 다시 검색하세요.");
    int digit = 1;
    for (const MainWindowTaskRoute route : mainWindowTaskRouteAllCases) {
        MainWindowTabContent tab;
        tab.route = route;
        tab.title = title(route, input.language);
        // The digit is the position in the route list: the first route gets 1, the second 2.
        // Reordering the list therefore changes the shortcut shown for a page.
        tab.shortcutDigit = digit++;
        tab.isAvailable = isTabAvailable(route, input.hasDisplay);
        // Without a display the selected section's tab can be unusable; this is then false, so a
        // dimmed tab is not also marked as current.
        tab.isCurrent = isTabCurrent(route, input.selectedTarget, input.hasDisplay);
        tab.target = tabTarget(route);
        tab.opacity = tab.isAvailable ? 1 : 0.48;
        // The shortcut is Ctrl and the digit on this desktop.
        tab.toolTip = tab.isAvailable ? tab.title + " · Ctrl+" + std::to_string(tab.shortcutDigit) : unavailableReason;
        tab.accessibilityHint = tab.isAvailable ? std::string() : unavailableReason;
        content.tabs.push_back(std::move(tab));
    }
    // The label passed in is ignored without a display, so a leftover one cannot appear.
    content.displayPickerTitle =
        input.hasDisplay ? input.selectedDisplayLabel : localizedString(input.language, "디스플레이 없음");
    content.displayPickerItems = input.displays;
    for (const Appearance appearance : appearanceAllCases) {
        content.appearanceItems.push_back({appearance, std::string(appearanceSymbolName(appearance)),
                                           std::string(labelText(appearance, input.language)),
                                           appearance == input.appearance});
    }
    content.appearanceSymbol = std::string(appearanceSymbolName(input.appearance));
    content.appearanceLabel = std::string(labelText(input.appearance, input.language));
    content.appearanceDetail = std::string(detailText(input.appearance, input.language));
    content.leadingInset = input.isFullScreen ? 26 : 84;
    return content;
}

} // namespace ulvo
