#include "Platform/Shared/DisplayArrangement.h"

#include <algorithm>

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
            if (then->mode != now.mode || then->bounds.width != now.bounds.width ||
                then->bounds.height != now.bounds.height)
                flags |= DisplayChange::setMode;
            if (then->isMain != now.isMain) flags |= DisplayChange::setMain;
            if (flags & (DisplayChange::moved | DisplayChange::setMode)) flags |= DisplayChange::desktopShapeChanged;
        }
        if (flags) changes.emplace_back(now.output, flags);
    }
    for (const auto& then : before)
        if (!find(after, then.output))
            changes.emplace_back(then.output, DisplayChange::removed | DisplayChange::desktopShapeChanged);
    return changes;
}

} // namespace ulvo::platform
