#pragma once

#include <utility>
#include <vector>

#include "Models/DisplayID.h"
#include "Models/Layout/DisplayLayoutPoint.h"

namespace ulvo {

// Where displays stand: each display's top-left corner in the global display space, one entry per
// display, in the order they were read or named.
using DisplayOrigins = std::vector<std::pair<DisplayID, DisplayLayoutPoint>>;

} // namespace ulvo
