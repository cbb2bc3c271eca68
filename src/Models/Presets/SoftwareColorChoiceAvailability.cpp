/*
 * Decides whether a software colour picker needs an explanatory line, and which display's reason
 * it quotes. The work mode check first establishes that no visible display takes tables, then
 * hands one display to the preset check for the text.
 */
#include "Models/Presets/SoftwareColorChoiceAvailability.h"

#include <algorithm>

#include "Models/ColorOutput/SoftwareColorUnavailableText.h"

namespace ulvo::SoftwareColorChoiceAvailability {

std::optional<std::string> presetUnavailableLine(const std::map<DisplayID, std::string>& withoutTables,
                                                 DisplayID displayID, Language language) {
    const auto found = withoutTables.find(displayID);
    if (found == withoutTables.end()) return std::nullopt;
    return SoftwareColorUnavailableText::line(language, found->second);
}

std::optional<std::string> workModeUnavailableLine(const std::map<DisplayID, std::string>& withoutTables,
                                                   const std::vector<DisplayID>& visibleDisplayIDs,
                                                   std::optional<DisplayID> shownDisplayID, Language language) {
    // Needed because all_of is true for an empty list, and front() below would then be undefined.
    if (visibleDisplayIDs.empty()) return std::nullopt;
    const bool noneTakesTables = std::all_of(visibleDisplayIDs.begin(), visibleDisplayIDs.end(),
                                             [&](DisplayID id) { return withoutTables.contains(id); });
    if (!noneTakesTables) return std::nullopt;
    const bool shownIsVisible = shownDisplayID && std::find(visibleDisplayIDs.begin(), visibleDisplayIDs.end(),
                                                            *shownDisplayID) != visibleDisplayIDs.end();
    // Every visible display is in the map by now, so the lookup finds a reason. With displays 1
    // and 2 both listed, a shown display 2 gives its own line, while a shown display 7 or none
    // gives the line of 1.
    return presetUnavailableLine(withoutTables, shownIsVisible ? *shownDisplayID : visibleDisplayIDs.front(), language);
}

} // namespace ulvo::SoftwareColorChoiceAvailability
