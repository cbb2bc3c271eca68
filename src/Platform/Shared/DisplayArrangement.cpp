/*
 * Compares two lists of displays to produce change flags, and moves a layout so that its enabled
 * outputs start at 0, 0. Both functions work on their arguments alone and keep no state.
 * arrangementChanges matches entries by output number and reports the displays of the new list
 * first, in its order, then those that are gone. shiftedToOrigin finds the smallest coordinates in
 * one pass and subtracts them in a second.
 */
#include "Platform/Shared/DisplayArrangement.h"

#include <algorithm>
#include <limits>

namespace ulvo::platform {

std::vector<std::pair<DisplayID, DisplayChangeFlags>> arrangementChanges(const std::vector<DisplayArrangement>& before,
                                                                         const std::vector<DisplayArrangement>& after) {
    auto find = [](const std::vector<DisplayArrangement>& list, std::uint32_t output) {
        const auto found =
            std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.output == output; });
        return found == list.end() ? nullptr : &*found;
    };
    std::vector<std::pair<DisplayID, DisplayChangeFlags>> changes;
    for (const auto& now : after) {
        const auto* then = find(before, now.output);
        DisplayChangeFlags flags = 0;
        if (!then) {
            flags = DisplayChange::added | DisplayChange::desktopShapeChanged;
            if (now.isMain) flags |= DisplayChange::setMain;
        } else if (then->monitor != now.monitor) {
            // The port stayed, the monitor did not: whatever held for the one before (its colour
            // tables, its DDC connection) must be looked at afresh.
            flags = DisplayChange::removed | DisplayChange::added | DisplayChange::desktopShapeChanged;
            if (now.isMain) flags |= DisplayChange::setMain;
        } else {
            if (then->bounds.x != now.bounds.x || then->bounds.y != now.bounds.y) flags |= DisplayChange::moved;
            // A size that differs under the same mode number counts as setMode too.
            if (then->mode != now.mode || then->bounds.width != now.bounds.width ||
                then->bounds.height != now.bounds.height)
                flags |= DisplayChange::setMode;
            if (then->isMain != now.isMain) flags |= DisplayChange::setMain;
            // Becoming main alone leaves the shape as it was: a display that only gains isMain
            // reports setMain, while one moved from x 0 to 1920 reports moved and
            // desktopShapeChanged.
            if (flags & (DisplayChange::moved | DisplayChange::setMode)) flags |= DisplayChange::desktopShapeChanged;
        }
        if (flags) changes.emplace_back(now.output, flags);
    }
    for (const auto& then : before)
        if (!find(after, then.output))
            changes.emplace_back(then.output, DisplayChange::removed | DisplayChange::desktopShapeChanged);
    return changes;
}

OriginShiftedLayout shiftedToOrigin(const std::vector<std::pair<std::int64_t, std::int64_t>>& positions,
                                    const std::vector<bool>& enabled) {
    // Only enabled outputs lower these, so a disabled one far to the left does not push the others
    // away from 0. With none enabled they stay at the maximum and are not subtracted from
    // anything.
    std::int64_t left = std::numeric_limits<std::int64_t>::max();
    std::int64_t top = std::numeric_limits<std::int64_t>::max();
    for (std::size_t index = 0; index < positions.size(); ++index) {
        if (!enabled[index]) continue;
        left = std::min(left, positions[index].first);
        top = std::min(top, positions[index].second);
    }
    OriginShiftedLayout layout;
    for (std::size_t index = 0; index < positions.size(); ++index) {
        if (!enabled[index]) {
            layout.positions.emplace_back(static_cast<std::int32_t>(positions[index].first),
                                          static_cast<std::int32_t>(positions[index].second));
            continue;
        }
        // With enabled outputs at x -1920 and 0, left is -1920 and they land at 0 and 1920. The
        // smallest is what gets subtracted, so only the upper limit is checked.
        const std::int64_t x = positions[index].first - left;
        const std::int64_t y = positions[index].second - top;
        if (x > std::numeric_limits<std::int32_t>::max() || y > std::numeric_limits<std::int32_t>::max()) {
            layout.outOfRange = index;
            return layout;
        }
        layout.positions.emplace_back(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    }
    return layout;
}

} // namespace ulvo::platform
