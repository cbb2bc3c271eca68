#pragma once

#include <optional>

#include "Models/DisplayControlError.h"
#include "Models/DisplayID.h"
#include "Models/Layout/DisplayLayoutPoint.h"

namespace ulvo {

// Moves displays in the global display space. Each move is one configuration transaction of its
// own, so that a failed move never leaves a half-applied transaction behind, completed for the
// session: the move outlives the application, and where the desktop also stores a configuration
// for the next login (GNOME), DisplayManaging::keepAppliedConfiguration stores it once the user
// has kept it. Called on the main thread; blocks for the
// platform call.
class DisplayOriginConfiguring {
public:
    virtual ~DisplayOriginConfiguring() = default;

    // Puts the display's top-left corner at `origin` (points, rounded half away from zero).
    // Nothing when moved; layoutUnsupported for an origin that is not finite or outside the
    // signed 32-bit range (nothing is asked of the platform then), else displayService(code).
    [[nodiscard]] virtual std::optional<DisplayControlError> moveDisplayOrigin(DisplayID displayID,
                                                                               DisplayLayoutPoint origin) = 0;
};

} // namespace ulvo
