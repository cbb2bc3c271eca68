#pragma once

#include <string>

#include "Models/DesiredState/DisplayDesiredSoftwareState.h"
#include "Models/DesiredState/DisplayDesiredStateSelector.h"

namespace ulvo {

// One block of a desired-state file: the display it means and the values it asks for.
struct DisplayDesiredStateDisplay {
    DisplayDesiredStateSelector selector;
    DisplayDesiredSoftwareState software;

    // A block is known by its selector.
    std::string id() const { return selector.stableDescription(); }

    bool operator==(const DisplayDesiredStateDisplay&) const = default;
};

} // namespace ulvo
