/*
 * Picks the display to select by trying candidates in order of preference and returning at the
 * first hit, with no state kept between calls.
 */
#include "Services/Displays/DisplaySelectionRestorer.h"

#include <algorithm>

#include "Models/DisplayIdentity.h"

namespace ulvo {

DisplaySelectionRestorer::Result DisplaySelectionRestorer::restore(
    std::optional<DisplayID> currentSelectedDisplayID, const std::vector<DisplaySnapshot>& displays,
    const std::optional<std::string>& savedIdentityRawValue) {
    if (currentSelectedDisplayID && std::any_of(displays.begin(), displays.end(), [&](const auto& display) {
            return display.id == *currentSelectedDisplayID;
        })) {
        return {currentSelectedDisplayID, false};
    }
    if (savedIdentityRawValue) {
        const auto saved = std::find_if(displays.begin(), displays.end(), [&](const auto& display) {
            return DisplayIdentity::of(display).rawValue == *savedIdentityRawValue;
        });
        if (saved != displays.end()) {
            return {saved->id, false};
        }
    }
    // Reached when neither the current nor the saved display is listed. If an identity was saved,
    // persist is false and the main display is chosen without replacing it; if none was saved,
    // persist is true.
    const bool persist = !savedIdentityRawValue.has_value();
    const auto main =
        std::find_if(displays.begin(), displays.end(), [](const auto& display) { return display.isMain; });
    if (main != displays.end()) {
        return {main->id, persist};
    }
    if (!displays.empty()) {
        return {displays.front().id, persist};
    }
    // An empty list can still come back with persist true, paired with no display.
    return {std::nullopt, persist};
}

} // namespace ulvo
