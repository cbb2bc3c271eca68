#pragma once

#include <vector>

#include "Models/DisplayRect.h"
#include "Models/DisplaySnapshot.h"

namespace ulvo {

// The smallest rectangle with integral edges that contains `rect` (a negative size is first made
// positive by moving the origin).
DisplayRect integralRect(const DisplayRect& rect);

// Whether a previous snapshot still describes the same display in the same place, so that its
// mode list may be reused: same display number, name, vendor, model and serial numbers, built-in
// flag and integral bounds. Being main is not compared: another display becoming main changes
// nothing about this display's modes.
bool previousSnapshotMatches(const DisplaySnapshot& previous, const DisplaySnapshot& fresh);

// The first previous snapshot, in list order, that matches the fresh one; nullptr when none does.
const DisplaySnapshot* matchingPreviousSnapshot(const DisplaySnapshot& fresh,
                                                const std::vector<DisplaySnapshot>& previousDisplays);

} // namespace ulvo
