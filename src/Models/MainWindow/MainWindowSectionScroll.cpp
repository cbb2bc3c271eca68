#include "Models/MainWindow/MainWindowSectionScroll.h"

#include <algorithm>
#include <cmath>

namespace ulvo {

std::optional<MainWindowTarget> sectionNearestReadingLine(MainWindowTaskRoute route,
                                                          const std::map<MainWindowTarget, double>& headerOffsets) {
    std::optional<MainWindowTarget> nearest;
    double nearestDistance = 0;
    for (const MainWindowTarget target : targets(route)) {
        const auto offset = headerOffsets.find(target);
        if (offset == headerOffsets.end() || !std::isfinite(offset->second)) continue;
        const double distance = std::abs(offset->second - mainWindowSectionReadingLine);
        // Only a strictly nearer header replaces the choice, so the earlier section wins a tie.
        if (!nearest || distance < nearestDistance) {
            nearest = target;
            nearestDistance = distance;
        }
    }
    return nearest;
}

double sectionScrollOffset(MainWindowTarget target, double headerTop, double topMargin) {
    const auto pageTargets = targets(taskRoute(target));
    if (!pageTargets.empty() && pageTargets.front() == target) return 0;
    if (!std::isfinite(headerTop) || !std::isfinite(topMargin)) return 0;
    return std::max(0.0, headerTop - topMargin);
}

} // namespace ulvo
