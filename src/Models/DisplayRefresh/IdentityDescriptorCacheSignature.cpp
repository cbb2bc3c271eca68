#include "Models/DisplayRefresh/IdentityDescriptorCacheSignature.h"

#include <algorithm>
#include <cmath>

namespace ulvo {

DisplayRect IdentityDescriptorCacheSignature::integralBounds(const DisplayRect& rect) {
    // A rectangle with a negative size is normalised first, as the platform's geometry does.
    const double minX = std::min(rect.x, rect.x + rect.width);
    const double minY = std::min(rect.y, rect.y + rect.height);
    const double maxX = std::max(rect.x, rect.x + rect.width);
    const double maxY = std::max(rect.y, rect.y + rect.height);
    const double left = std::floor(minX);
    const double top = std::floor(minY);
    return {left, top, std::ceil(maxX) - left, std::ceil(maxY) - top};
}

IdentityDescriptorCacheSignature IdentityDescriptorCacheSignature::of(
    const std::vector<DisplaySnapshot>& displays, const std::map<std::string, std::string>& aliasesByKey) {
    IdentityDescriptorCacheSignature signature;
    for (const auto& display : displays) {
        signature.displays.push_back({display.id, display.name, display.vendorNumber, display.modelNumber,
                                      display.serialNumber, display.isMain, display.isBuiltin,
                                      integralBounds(display.bounds), display.connector});
    }
    // A map is already ordered by key, and its keys are unique.
    for (const auto& [key, value] : aliasesByKey) {
        signature.aliases.push_back({key, value});
    }
    return signature;
}

} // namespace ulvo
