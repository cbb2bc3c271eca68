/*
 * Finds the displays that left their saved place: it groups the visible displays by identity, then
 * looks up each saved entry's group and compares origins. It works from its arguments alone and
 * keeps nothing between calls.
 */
#include "Models/Layout/DisplayLayoutProtection.h"

#include <cmath>
#include <map>
#include <string>

#include "Models/DisplayIdentity.h"

namespace ulvo::DisplayLayoutProtection {
namespace {

constexpr double driftTolerance = 0.5;

} // namespace

std::vector<DisplayLayoutDrift> drift(const ProtectedDisplayLayout& layout,
                                      const std::vector<DisplaySnapshot>& visibleDisplays) {
    // Holds pointers into `visibleDisplays`, good only during this call; the returned drifts carry
    // their own values.
    std::map<std::string, std::vector<const DisplaySnapshot*>> displaysByIdentity;
    for (const auto& display : visibleDisplays) {
        displaysByIdentity[DisplayIdentity::of(display).rawValue].push_back(&display);
    }
    std::vector<DisplayLayoutDrift> drifts;
    for (const auto& entry : layout.entries) {
        const auto group = displaysByIdentity.find(entry.displayIdentityRawValue);
        if (group == displaysByIdentity.end() || group->second.size() != 1) {
            continue;
        }
        const auto& display = *group->second.front();
        // Either axis is enough, and the comparison is strict: with a saved x of 100, a display at
        // 100.5 has not moved and one at 100.75 has.
        const bool moved = std::fabs(display.bounds.x - entry.originX) > driftTolerance ||
                           std::fabs(display.bounds.y - entry.originY) > driftTolerance;
        if (!moved) {
            continue;
        }
        drifts.push_back(DisplayLayoutDrift{entry.id + "-" + std::to_string(display.id), entry.id, display.id,
                                            display.name, DisplayLayoutPoint{entry.originX, entry.originY},
                                            DisplayLayoutPoint{display.bounds.x, display.bounds.y}});
    }
    return drifts;
}

} // namespace ulvo::DisplayLayoutProtection
