#pragma once

#include <string>

#include "Models/Diagnostics/ColorProfileExperimentTarget.h"
#include "Models/DisplayColorProfile.h"

namespace ulvo {

// A colour-profile experiment running on one display: what it started with and what a restore
// puts back.
struct PrivateDisplayLabColorProfileSession {
    std::string displayInstanceKey;
    ColorProfileExperimentTarget target;
    DisplayColorProfile previousProfile;
    DisplayColorProfile experimentProfile;

    bool operator==(const PrivateDisplayLabColorProfileSession&) const = default;
};

} // namespace ulvo
