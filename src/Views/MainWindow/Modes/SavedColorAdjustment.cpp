/*
 * Finds the display by its ID, derives its storage key with the whole display list at hand and
 * looks that key up among the saved adjustments.
 */
#include "Views/MainWindow/Modes/SavedColorAdjustment.h"

#include "Models/DisplayAdjustmentKeying.h"
#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {

std::optional<ColorAdjustment> savedColorAdjustment(const DisplayStoreState& state, DisplayID displayID) {
    const auto& displays = state.displays.value();
    const auto& saved = state.colorAdjustments.value();
    for (const auto& display : displays) {
        if (display.id != displayID) continue;
        const auto found = saved.find(DisplayAdjustmentKeying::decision(display, displays, saved).storageKey);
        if (found == saved.end()) return std::nullopt;
        return found->second;
    }
    // An ID that is not in the display list gives no value either.
    return std::nullopt;
}

} // namespace ulvo
