/*
 * Decides whether an earlier snapshot still describes a display, comparing its identity fields
 * exactly and its bounds after rounding them outwards to whole numbers.
 */
#include "Services/Displays/PreviousSnapshotMatching.h"

#include <algorithm>
#include <cmath>

namespace ulvo {

DisplayRect integralRect(const DisplayRect& rect) {
    double x = rect.x;
    double y = rect.y;
    double width = rect.width;
    double height = rect.height;
    // An x of 10 with width -4 becomes x 6 with width 4, the same span.
    if (width < 0) {
        x += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        height = -height;
    }
    // The edges are rounded, not the size: x 0.5 with width 10 gives edges 0 and 11, so width 11,
    // where rounding the width alone would cut off the right end.
    const double left = std::floor(x);
    const double top = std::floor(y);
    const double right = std::ceil(x + width);
    const double bottom = std::ceil(y + height);
    return {left, top, right - left, bottom - top};
}

bool previousSnapshotMatches(const DisplaySnapshot& previous, const DisplaySnapshot& fresh) {
    return previous.id == fresh.id && previous.name == fresh.name && previous.vendorNumber == fresh.vendorNumber &&
           previous.modelNumber == fresh.modelNumber && previous.serialNumber == fresh.serialNumber &&
           previous.isBuiltin == fresh.isBuiltin && integralRect(previous.bounds) == integralRect(fresh.bounds);
}

const DisplaySnapshot* matchingPreviousSnapshot(const DisplaySnapshot& fresh,
                                                const std::vector<DisplaySnapshot>& previousDisplays) {
    const auto found = std::find_if(previousDisplays.begin(), previousDisplays.end(),
                                    [&](const auto& previous) { return previousSnapshotMatches(previous, fresh); });
    // The pointer refers to an element of previousDisplays, so it is valid only while that vector
    // is alive and unmodified.
    return found == previousDisplays.end() ? nullptr : &*found;
}

} // namespace ulvo
