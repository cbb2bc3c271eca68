/*
 * Picks a display by trying the pointer, the selection, the main flag and the list order in turn.
 * Each step returns at once on success and otherwise falls through, so the reason always names the
 * step that matched. The result holds its own copy of the snapshot and stays usable after the list
 * is gone.
 */
#include "Models/ColorOutput/CursorDisplayTargetResolver.h"

#include <algorithm>

namespace ulvo {

CursorDisplayTargetResolution CursorDisplayTargetResolver::resolve(const std::optional<DisplayPoint>& cursorLocation,
                                                                   const std::vector<DisplaySnapshot>& displays,
                                                                   const std::optional<DisplayID>& selectedDisplayID) {
    using Reason = CursorDisplayTargetReason;
    // A pointer in a gap between displays matches nothing and is treated like a missing one.
    if (cursorLocation) {
        const auto underCursor = std::find_if(displays.begin(), displays.end(), [&](const DisplaySnapshot& display) {
            return displayRectContains(display.bounds, *cursorLocation);
        });
        if (underCursor != displays.end()) {
            return {*underCursor, Reason::cursor};
        }
    }
    // The selected display may have been disconnected, so its number is looked up in the list and
    // not trusted to exist.
    if (selectedDisplayID) {
        const auto selected = std::find_if(displays.begin(), displays.end(), [&](const DisplaySnapshot& display) {
            return display.id == *selectedDisplayID;
        });
        if (selected != displays.end()) {
            return {*selected, Reason::selectedFallback};
        }
    }
    const auto main =
        std::find_if(displays.begin(), displays.end(), [](const DisplaySnapshot& display) { return display.isMain; });
    if (main != displays.end()) {
        return {*main, Reason::mainFallback};
    }
    if (!displays.empty()) {
        return {displays.front(), Reason::firstVisibleFallback};
    }
    return {std::nullopt, Reason::none};
}

} // namespace ulvo
