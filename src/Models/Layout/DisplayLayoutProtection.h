#pragma once

#include <vector>

#include "Models/DisplaySnapshot.h"
#include "Models/Layout/DisplayLayoutDrift.h"
#include "Models/Layout/ProtectedDisplayLayout.h"

namespace ulvo {

namespace DisplayLayoutProtection {

// The displays that have moved away from `layout`, in entry order. An entry is compared only
// with the one visible display of its identity: when none or several look-alike displays share
// it, the entry yields nothing, so an ambiguous display is never reported or moved. A display
// has drifted when its origin lies more than 0.5 point from the saved one in x or in y.
std::vector<DisplayLayoutDrift> drift(const ProtectedDisplayLayout& layout,
                                      const std::vector<DisplaySnapshot>& visibleDisplays);

} // namespace DisplayLayoutProtection

} // namespace ulvo
