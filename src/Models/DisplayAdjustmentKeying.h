#pragma once

#include <map>
#include <string>
#include <vector>

#include "Models/ColorAdjustment.h"
#include "Models/DisplayIdentity.h"
#include "Models/DisplaySnapshot.h"

namespace ulvo {

// Where one display's colour adjustment is saved, and the identity its undo and recovery state
// is held under.
struct DisplayAdjustmentKeyingDecision {
    std::string storageKey;
    // The display's identity with `rawValue` replaced by `storageKey`.
    DisplayIdentity recoveryIdentity;

    bool operator==(const DisplayAdjustmentKeyingDecision&) const = default;
};

// Normally an adjustment is saved under the display's identity raw value so that it follows the
// monitor; look-alike displays (one raw value for several monitors) must not share one, so they
// move to a key with their position and role, or, when not even those tell them apart, their
// display number. A key that already holds a value keeps being used.
namespace DisplayAdjustmentKeying {

// alias key + "#manual-color-adjustment"
std::string manualKey(const DisplaySnapshot& target);
// alias key + "#manual-color-adjustment#display-" + display number
std::string displayKey(const DisplaySnapshot& target);

DisplayAdjustmentKeyingDecision decision(const DisplaySnapshot& target,
                                         const std::vector<DisplaySnapshot>& visibleDisplays,
                                         const std::map<std::string, ColorAdjustment>& existingAdjustments);

} // namespace DisplayAdjustmentKeying
} // namespace ulvo
