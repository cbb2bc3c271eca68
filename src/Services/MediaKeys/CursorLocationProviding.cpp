#include "Services/MediaKeys/CursorLocationProviding.h"

#include <cmath>
#include <utility>

#include "Platform/DisplayPlatform.h"

namespace ulvo {

DisplayPlatformCursorLocationProvider::DisplayPlatformCursorLocationProvider(
    std::shared_ptr<platform::DisplayPlatform> displays)
    : displays_(std::move(displays)) {}

std::optional<DisplayPoint> DisplayPlatformCursorLocationProvider::cursorLocation() const {
    if (!displays_) return std::nullopt;
    const auto location = displays_->cursorLocation();
    if (!location || !std::isfinite(location->x) || !std::isfinite(location->y)) return std::nullopt;
    return DisplayPoint{location->x, location->y};
}

} // namespace ulvo
