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
// move to a key with their alias key (their connector, or where the platform names none, their
// position and role), or, when not even that tells them apart, their display number. A key that
// already holds a value keeps being used.
//
// Values saved before connectors told look-alikes apart are under the keys of the display's
// position (positionAliasKey): such a key is used while nothing is saved under the display's
// own, and positionKeyMoves says where its value belongs now.
namespace DisplayAdjustmentKeying {

// alias key + "#manual-color-adjustment"
std::string manualKey(const DisplaySnapshot& target);
// alias key + "#manual-color-adjustment#display-" + display number
std::string displayKey(const DisplaySnapshot& target);

DisplayAdjustmentKeyingDecision decision(const DisplaySnapshot& target,
                                         const std::vector<DisplaySnapshot>& visibleDisplays,
                                         const std::map<std::string, ColorAdjustment>& existingAdjustments);

// For every visible display whose value may still be saved under its position key: that key ->
// the key the display keeps its value under from now on. Keys whose value cannot be told to
// belong to one display (two visible displays at one position) are left out. Renaming the
// entries of `existingAdjustments` (and of everything keyed alike) by these moves keeps every
// decision the same, except that a look-alike arriving later at that position no longer takes
// the value.
std::map<std::string, std::string> positionKeyMoves(const std::vector<DisplaySnapshot>& visibleDisplays,
                                                    const std::map<std::string, ColorAdjustment>& existingAdjustments);

} // namespace DisplayAdjustmentKeying
} // namespace ulvo
