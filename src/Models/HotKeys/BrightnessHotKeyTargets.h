#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "Models/ColorOutput/CursorDisplayTargetReason.h"
#include "Models/ColorOutput/DisplayPoint.h"
#include "Models/DisplaySnapshot.h"
#include "Models/HotKeys/BrightnessHotKeyScope.h"

namespace ulvo {

// The displays one brightness hot-key press changes, and why.
struct BrightnessHotKeyTargets {
    std::vector<DisplaySnapshot> displays;
    CursorDisplayTargetReason reason = CursorDisplayTargetReason::none;

    // Every display for `allVisibleDisplays` (reason allVisible, or none without displays). For
    // `cursorDisplay` the one display CursorDisplayTargetResolver picks for the pointer, with its
    // reason; `readCursorLocation` is asked only then, once.
    static BrightnessHotKeyTargets resolve(BrightnessHotKeyScope scope, const std::vector<DisplaySnapshot>& displays,
                                           const std::optional<DisplayID>& selectedDisplayID,
                                           const std::function<std::optional<DisplayPoint>()>& readCursorLocation);

    bool operator==(const BrightnessHotKeyTargets&) const = default;
};

} // namespace ulvo
