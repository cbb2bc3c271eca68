#pragma once

#include <optional>
#include <vector>

#include "Models/ColorOutput/CursorDisplayTargetReason.h"
#include "Models/ColorOutput/DisplayPoint.h"
#include "Models/DisplaySnapshot.h"

namespace ulvo {

// The display a brightness or volume key acts on, and why.
struct CursorDisplayTargetResolution {
    std::optional<DisplaySnapshot> display;
    CursorDisplayTargetReason reason = CursorDisplayTargetReason::none;

    bool operator==(const CursorDisplayTargetResolution&) const = default;
};

// Chooses the display under the mouse pointer for media keys and brightness hot keys, with
// fallbacks so that a key always does something while any display exists.
struct CursorDisplayTargetResolver {
    // In order: the first display (in list order) whose bounds contain the pointer; else the
    // selected display when it is still in the list; else the first main display; else the first
    // display; with an empty list no display and reason `none`.
    static CursorDisplayTargetResolution resolve(const std::optional<DisplayPoint>& cursorLocation,
                                                 const std::vector<DisplaySnapshot>& displays,
                                                 const std::optional<DisplayID>& selectedDisplayID);
};

} // namespace ulvo
