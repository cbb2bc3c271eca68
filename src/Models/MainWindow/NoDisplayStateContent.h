#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Models/Navigation/MainWindowNavigation.h"
#include "Models/Language.h"
#include "Models/Support/MainWindowTarget.h"

namespace ulvo {

// What the main window shows, in one language, while no display is available and the selected
// target needs one (until the window moves to the support page). Only the element id carries the
// requested page; the texts are the same for every page.
struct NoDisplayExplanationContent {
    std::string title;
    std::string symbolName;
    std::string description;
    std::string rescanTitle;
    std::string rescanSymbolName;
    std::string settingsTitle;
    std::string settingsSymbolName;
    // "no-display-explanation-" and the requested page's raw value.
    std::string elementID;

    static NoDisplayExplanationContent make(MainWindowTaskRoute requestedRoute, Language language);

    bool operator==(const NoDisplayExplanationContent&) const = default;
};

// The support page without a display: its items from top to bottom.
struct NoDisplaySupportItem {
    enum class Kind { header, unavailable, rescanButton, journal, settingsLink };

    Kind kind = Kind::header;
    // In the interface language (header: title and description; unavailable: title, description;
    // buttons: the title, and for the settings link the help as `description`).
    std::string title;
    std::string description;
    std::string symbolName;
    // Headers only: "main-window-subsection-<target>" for the two sections a request can reach,
    // "no-display-support-<Korean title>" for the others.
    std::string elementID;
    // The target a navigation lands on (the header that takes the screen reader's focus).
    std::optional<MainWindowTarget> focusTarget;

    bool operator==(const NoDisplaySupportItem&) const = default;
};

std::vector<NoDisplaySupportItem> noDisplaySupportItems(Language language);

// The element a navigation to `target` scrolls the no-display support state to (its top at the
// top of the view): the live-health or recovery header; nothing for any other target.
std::optional<std::string> noDisplaySupportScrollDestination(MainWindowTarget target);

// Whether the support state scrolls when it first appears: only after this window has handled a
// navigation request (`navigationRequestID` above 0); a fresh window stays at the top.
bool noDisplaySupportScrollsOnAppear(int navigationRequestID);

} // namespace ulvo
