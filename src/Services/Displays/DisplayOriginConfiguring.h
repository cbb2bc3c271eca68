#pragma once

#include <optional>

#include "Models/DisplayControlError.h"
#include "Models/DisplayID.h"
#include "Models/Layout/DisplayLayoutPoint.h"
#include "Models/Layout/DisplayOrigins.h"

namespace ulvo {

// Moves displays in the global display space. The displays of one move go in one configuration
// transaction, completed for the session: the desktop takes or refuses the arrangement whole, so
// that it is never sent one on the way (two displays at one origin) and a refused move leaves
// nothing half applied. The move outlives the application, and where the desktop also stores a
// configuration for the next login (GNOME), DisplayManaging::keepAppliedConfiguration stores it
// once the user has kept it. Called on the main thread; blocks for the platform call.
class DisplayOriginConfiguring {
public:
    virtual ~DisplayOriginConfiguring() = default;

    // Every active display's top-left corner as the desktop shows it now, from one reading, in
    // the display list's order; empty when the displays cannot be read.
    virtual DisplayOrigins currentDisplayOrigins() = 0;

    // Puts each display's top-left corner at its origin (points, rounded half away from zero),
    // all in one configuration. Nothing when moved; layoutUnsupported when an origin is not
    // finite or outside the signed 32-bit range (nothing is asked of the platform then), else
    // displayService(code).
    [[nodiscard]] virtual std::optional<DisplayControlError> moveDisplayOrigins(const DisplayOrigins& origins) = 0;

    // One display alone.
    [[nodiscard]] std::optional<DisplayControlError> moveDisplayOrigin(DisplayID displayID, DisplayLayoutPoint origin) {
        return moveDisplayOrigins({{displayID, origin}});
    }
};

} // namespace ulvo
