#pragma once

#include <cstdint>
#include <string>

#include "Models/DisplayID.h"

namespace ulvo {

// The display a colour-profile experiment is bound to. A reconnection (another number, identity
// or UUID) or a newer colour-path connection generation makes it another target, so a late
// result of the experiment is never applied to the wrong display.
struct ColorProfileExperimentTarget {
    DisplayID displayID = 0;
    std::string displayIdentityRawValue;
    std::string displayUUID;
    // The store's colour-path connection generation when the target was made.
    std::uint64_t connectionGeneration = 0;

    bool operator==(const ColorProfileExperimentTarget&) const = default;
};

} // namespace ulvo
