#pragma once

#include <memory>
#include <optional>

#include "Models/ColorOutput/DisplayPoint.h"

namespace ulvo {

namespace platform {
class DisplayPlatform;
}

// Where the mouse pointer is, in global display coordinates. Called on the media-key thread for
// every key, so it must be quick and safe on any thread.
class CursorLocationProviding {
public:
    virtual ~CursorLocationProviding() = default;
    // Nothing when the location cannot be read.
    virtual std::optional<DisplayPoint> cursorLocation() const = 0;
};

// The pointer as the display platform reports it (the simulated world's cursor, or the X server's).
class DisplayPlatformCursorLocationProvider final : public CursorLocationProviding {
public:
    explicit DisplayPlatformCursorLocationProvider(std::shared_ptr<platform::DisplayPlatform> displays);
    std::optional<DisplayPoint> cursorLocation() const override;

private:
    const std::shared_ptr<platform::DisplayPlatform> displays_;
};

} // namespace ulvo
