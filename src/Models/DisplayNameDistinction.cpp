/*
 * Works out the names by which displays are told apart on screen, and translates names that were
 * kept in saved records. The distinction is found among the displays sharing a name, then appended
 * in parentheses; a kept name is split at those parentheses again.
 */
#include "Models/DisplayNameDistinction.h"

namespace ulvo::DisplayNameDistinction {

std::string distinction(const DisplaySnapshot& display, const std::vector<DisplaySnapshot>& displays) {
    bool shared = false;
    bool connectorShared = false;
    for (const auto& other : displays) {
        if (other.id == display.id || other.name != display.name) continue;
        shared = true;
        // Connectors are compared only among displays of the same name, so a differently named
        // display never forces the number to be used.
        connectorShared = connectorShared || other.connector == display.connector;
    }
    if (!shared) return {};
    if (!display.connector.empty() && !connectorShared) return display.connector;
    return "#" + std::to_string(display.id);
}

std::string distinctName(const DisplaySnapshot& display, const std::vector<DisplaySnapshot>& displays,
                         Language language) {
    std::string shown = language == Language::korean ? koreanDisplayBaseName(display.name) : display.name;
    if (const auto told = distinction(display, displays); !told.empty()) shown += " (" + told + ")";
    return shown;
}

std::string keptName(const std::string& kept, Language language) {
    const auto base = language == Language::korean ? koreanDisplayBaseName : englishDisplayBaseName;
    // The last " (" is searched for, so a base name with parentheses of its own stays whole.
    const auto opening = kept.rfind(" (");
    if (opening == std::string::npos || kept.empty() || kept.back() != ')') return base(kept);
    return base(kept.substr(0, opening)) + kept.substr(opening);
}

} // namespace ulvo::DisplayNameDistinction
