/*
 * Turns a hot-key scope into the displays to change. The all-displays scope returns at once with a
 * copy of the list; the cursor scope reads the pointer and lets CursorDisplayTargetResolver
 * choose, so the result then holds at most one display.
 */
#include "Models/HotKeys/BrightnessHotKeyTargets.h"

#include "Models/ColorOutput/CursorDisplayTargetResolver.h"

namespace ulvo {

BrightnessHotKeyTargets BrightnessHotKeyTargets::resolve(
    BrightnessHotKeyScope scope, const std::vector<DisplaySnapshot>& displays,
    const std::optional<DisplayID>& selectedDisplayID,
    const std::function<std::optional<DisplayPoint>()>& readCursorLocation) {
    if (scope == BrightnessHotKeyScope::allVisibleDisplays) {
        return {displays, displays.empty() ? CursorDisplayTargetReason::none : CursorDisplayTargetReason::allVisible};
    }
    // An empty function counts as an unknown pointer position; calling it would throw
    // std::bad_function_call.
    const auto cursor = readCursorLocation ? readCursorLocation() : std::nullopt;
    auto resolution = CursorDisplayTargetResolver::resolve(cursor, displays, selectedDisplayID);
    BrightnessHotKeyTargets targets;
    targets.reason = resolution.reason;
    if (resolution.display) {
        targets.displays.push_back(std::move(*resolution.display));
    }
    return targets;
}

} // namespace ulvo
