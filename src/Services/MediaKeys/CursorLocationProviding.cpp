/*
 * Passes on the pointer position read from a platform object, turning a missing platform or an
 * unusable reading into no location.
 */
#include "Services/MediaKeys/CursorLocationProviding.h"

#include <cmath>
#include <utility>

#include "Platform/CursorPlatform.h"

namespace ulvo {

PlatformCursorLocationProvider::PlatformCursorLocationProvider(std::shared_ptr<platform::CursorPlatform> cursor)
    : cursor_(std::move(cursor)) {}

std::optional<DisplayPoint> PlatformCursorLocationProvider::cursorLocation() const {
    if (!cursor_) return std::nullopt;
    const auto location = cursor_->cursorLocation();
    // One bad coordinate, say x = 100 with y = NaN, discards the whole point.
    if (!location || !std::isfinite(location->x) || !std::isfinite(location->y)) return std::nullopt;
    return DisplayPoint{location->x, location->y};
}

} // namespace ulvo
