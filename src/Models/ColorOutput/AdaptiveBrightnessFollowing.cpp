/*
 * Splits a display list into the one whose brightness is read and those that follow it. The caller
 * passes the id of the chosen source to the second function; both return copies of the snapshots.
 */
#include "Models/ColorOutput/AdaptiveBrightnessFollowing.h"

#include <algorithm>

namespace ulvo::AdaptiveBrightnessFollowing {

std::optional<DisplaySnapshot> source(const std::vector<DisplaySnapshot>& displays) {
    const auto reportsBuiltInBrightness = [](const DisplaySnapshot& display) {
        return display.isBuiltin && display.hardwareBrightness.has_value();
    };
    // A separate first pass lets a main display late in the list win over an earlier built-in one.
    const auto mainSource = std::find_if(displays.begin(), displays.end(), [&](const DisplaySnapshot& display) {
        return display.isMain && reportsBuiltInBrightness(display);
    });
    if (mainSource != displays.end()) {
        return *mainSource;
    }
    const auto anySource = std::find_if(displays.begin(), displays.end(), reportsBuiltInBrightness);
    if (anySource != displays.end()) {
        return *anySource;
    }
    return std::nullopt;
}

std::vector<DisplaySnapshot> followers(const std::vector<DisplaySnapshot>& displays, DisplayID sourceDisplayID) {
    std::vector<DisplaySnapshot> result;
    for (const auto& display : displays) {
        // Leaves out all built-in displays, even one that is not the source.
        if (display.id != sourceDisplayID && !display.isBuiltin) {
            result.push_back(display);
        }
    }
    return result;
}

} // namespace ulvo::AdaptiveBrightnessFollowing
