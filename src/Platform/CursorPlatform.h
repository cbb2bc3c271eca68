#pragma once

#include <optional>

#include "Platform/DisplayTypes.h"

namespace ulvo::platform {

// Where the pointer is. The media-key thread asks for every key it is offered, so an answer must
// be quick, and calls may come from any thread.
//
// The pointer is given in the global display space that DisplayPlatform arranges, so every
// display platform answers it too (DisplayPlatform is a CursorPlatform). PlatformServices hands it
// out on its own, so that whoever needs only the pointer takes only the pointer. A window system
// that keeps the pointer to itself answers nothing.
class CursorPlatform {
public:
    virtual ~CursorPlatform() = default;

    // The cursor position in the global display space; nothing when it cannot be read.
    virtual std::optional<PlatformPoint> cursorLocation() = 0;
};

} // namespace ulvo::platform
