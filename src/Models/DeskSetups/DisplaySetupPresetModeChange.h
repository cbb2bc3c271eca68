#pragma once

#include <optional>
#include <string>

#include "Models/DisplayID.h"
#include "Models/DisplayModeSnapshot.h"

namespace ulvo {

// One mode switch that applying a desk setup would perform. Built by the change plan, carried
// out by the store; never stored.
struct DisplaySetupPresetModeChange {
    std::string id;
    // The id of the desk-setup target it comes from.
    std::string targetID;
    // The connected display.
    DisplayID displayID = 0;
    std::string displayName;
    // The label of the mode the display had.
    std::optional<std::string> beforeModeLabel;
    // The mode to switch to, from the display's own mode list.
    DisplayModeSnapshot mode;
    // The mode to return to if the apply fails.
    DisplayModeSnapshot rollbackMode;

    bool operator==(const DisplaySetupPresetModeChange&) const = default;
};

} // namespace ulvo
