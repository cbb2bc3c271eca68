#include "Models/MainWindow/MainWindowSectionScroll.h"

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

bool sectionHeaderCarriesOutline(MainWindowTarget target) {
    return taskRoute(target) == MainWindowTaskRoute::modes;
}

double sectionScrollTopMargin(MainWindowTarget target) {
    // The outline's reach and as much air again.
    return sectionHeaderCarriesOutline(target) ? 2 * mainWindowOutlineReach : 0;
}

} // namespace ulvo
