#pragma once

#include <string>

#include "Models/DeskSetups/DisplaySetupPresetModeChange.h"

namespace ulvo {

// One mode switch of a desk setup that failed, with the failure text. Never stored.
struct DisplaySetupPresetApplyFailure {
    std::string id;
    DisplaySetupPresetModeChange change;
    std::string message;

    bool operator==(const DisplaySetupPresetApplyFailure&) const = default;
};

} // namespace ulvo
