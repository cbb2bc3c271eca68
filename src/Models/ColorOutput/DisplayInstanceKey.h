#pragma once

#include <string>
#include <string_view>

#include "Models/DisplayID.h"

namespace ulvo {

// The key of state that belongs to one display instance during a run: the identity's raw value,
// "|display-" and the display number, e.g. "vendor-1-model-2-serial-3-external|display-4".
// Look-alike monitors get different keys, and the same monitor reconnected under a new number
// gets a new one.
std::string displayInstanceKey(std::string_view identityRawValue, DisplayID displayID);

} // namespace ulvo
