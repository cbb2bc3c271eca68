#pragma once

#include <memory>
#include <optional>

#include "Models/ColorOutput/DisplayPoint.h"

namespace ulvo {

namespace platform {
class CursorPlatform;
}

// Where the mouse pointer is, in global display coordinates. Called on the media-key thread for
// every key, so it must be quick and safe on any thread.
class CursorLocationProviding {
public:
    virtual ~CursorLocationProviding() = default;
    // Nothing when the location cannot be read.
    virtual std::optional<DisplayPoint> cursorLocation() const = 0;
};

// The pointer as the platform reports it (the simulated world's cursor, or the X server's); nothing
// without a platform or for a location that is not a finite point.
class PlatformCursorLocationProvider final : public CursorLocationProviding {
public:
    explicit PlatformCursorLocationProvider(std::shared_ptr<platform::CursorPlatform> cursor);
    std::optional<DisplayPoint> cursorLocation() const override;

private:
    const std::shared_ptr<platform::CursorPlatform> cursor_;
};

} // namespace ulvo
