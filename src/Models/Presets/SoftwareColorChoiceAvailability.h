#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Models/DisplayID.h"
#include "Models/Language.h"

namespace ulvo {

// Whether the pickers that only write software colour (presets, work modes) can reach anything,
// and the line drawn beside them when they cannot: the same words as beside the software-colour
// sliders (`SoftwareColorUnavailableText::line`), in `language`. `withoutTables` is the store's
// list of visible displays that take no colour tables, with the platform's reason for each.
namespace SoftwareColorChoiceAvailability {

// A preset reaches one display: none when `displayID` takes colour tables, else its line.
std::optional<std::string> presetUnavailableLine(const std::map<DisplayID, std::string>& withoutTables,
                                                 DisplayID displayID, Language language);

// A work mode reaches every visible display, so it is unavailable only when none of
// `visibleDisplayIDs` takes colour tables (a desktop that gives none, as GNOME and KDE): then the
// line of `shownDisplayID` (the display whose sliders are in view) when it is one of them, else of
// the first. None while one display takes tables, or when no display is visible.
std::optional<std::string> workModeUnavailableLine(const std::map<DisplayID, std::string>& withoutTables,
                                                   const std::vector<DisplayID>& visibleDisplayIDs,
                                                   std::optional<DisplayID> shownDisplayID, Language language);

} // namespace SoftwareColorChoiceAvailability
} // namespace ulvo
