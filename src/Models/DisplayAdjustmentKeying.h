#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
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

// What the visible displays say about the key of any one display, worked out in one pass over them:
// which identity raw values several of them share, and how many share a raw value and an alias key
// (or a position alias key). A decision for every display of a list through one of these costs a
// pass over the list, not one pass per display. Keeps no reference to the list.
class VisibleDisplays {
public:
    explicit VisibleDisplays(const std::vector<DisplaySnapshot>& visibleDisplays);

    bool sharesIdentity(const std::string& rawValue) const { return sharedRawValues_.count(rawValue) != 0; }
    // How many visible displays have the raw value and the alias key (the position alias key).
    int countWithAliasKey(const std::string& rawValue, const std::string& aliasKey) const;
    int countWithPositionAliasKey(const std::string& rawValue, const std::string& positionAliasKey) const;

private:
    std::set<std::string> sharedRawValues_;
    std::map<std::pair<std::string, std::string>, int> aliasKeyCounts_;
    std::map<std::pair<std::string, std::string>, int> positionAliasKeyCounts_;
};

// alias key + "#manual-color-adjustment"
std::string manualKey(const DisplaySnapshot& target);
// alias key + "#manual-color-adjustment#display-" + display number
std::string displayKey(const DisplaySnapshot& target);

DisplayAdjustmentKeyingDecision decision(const DisplaySnapshot& target,
                                         const std::vector<DisplaySnapshot>& visibleDisplays,
                                         const std::map<std::string, ColorAdjustment>& existingAdjustments);
// The same decision, with what the visible displays say worked out before.
DisplayAdjustmentKeyingDecision decision(const DisplaySnapshot& target, const VisibleDisplays& visibleDisplays,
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
