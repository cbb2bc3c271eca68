#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Models/DisplayControlError.h"
#include "Models/DisplayID.h"
#include "Models/DisplayModeSnapshot.h"
#include "Models/DisplaySnapshot.h"
#include "Services/Brightness/BrightnessControlling.h"
#include "Services/Displays/DisplaySnapshotRequest.h"

namespace ulvo {

// The one place that reads the active displays and switches their modes. It keeps nothing: every
// call asks the platform afresh.
class DisplayManaging {
public:
    virtual ~DisplayManaging() = default;

    // One snapshot per active display, in the platform's display-list order, read as deep as the
    // request asks. Never fails: an empty list when no display is active or the list cannot be
    // read. Calls no screen-list function, so it may run off the main thread.
    virtual std::vector<DisplaySnapshot> activeDisplays(BrightnessControlling& brightnessController,
                                                        const DisplaySnapshotRequest& request) = 0;

    // Each screen's localized name by its display number. Called on the main thread.
    virtual std::map<DisplayID, std::string> screenNamesByDisplayID() = 0;

    // Switches the display to the platform mode that the snapshot describes. Nothing when switched,
    // else modeNotFound or displayService(code).
    [[nodiscard]] virtual std::optional<DisplayControlError> setMode(const DisplayModeSnapshot& mode,
                                                                     DisplayID displayID) = 0;

    // Keeps the mode switches and moves made for the session beyond it, where the desktop stores a
    // configuration of its own (GNOME); nothing to do elsewhere. Nothing when kept or when there
    // was nothing to keep, else displayService(code) with the desktop's reason. Blocks for the
    // platform call.
    [[nodiscard]] virtual std::optional<DisplayControlError> keepAppliedConfiguration() { return std::nullopt; }
};

} // namespace ulvo
