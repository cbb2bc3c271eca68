#pragma once

#include <map>
#include <string>
#include <vector>

#include "Models/DisplayID.h"
#include "Models/DisplaySnapshot.h"

namespace ulvo {

// Makes the cheap snapshots of a refresh by carrying mode lists over from the previous snapshots
// of the same displays. Called on the main thread, with the screen names read there.
class DisplaySnapshotBuilding {
public:
    virtual ~DisplaySnapshotBuilding() = default;

    // Brightness read afresh, modes reused while no display was added, renamed or moved to another
    // integral rectangle; otherwise a full read of every display.
    virtual std::vector<DisplaySnapshot> passiveDisplaySnapshots(
        const std::vector<DisplaySnapshot>& previousDisplays,
        const std::map<DisplayID, std::string>& screenNamesByDisplayID) = 0;

    // Neither modes nor brightness read: modes reused where a previous snapshot matches, none
    // elsewhere, and never a brightness.
    virtual std::vector<DisplaySnapshot> lightweightDisplaySnapshots(
        const std::vector<DisplaySnapshot>& previousDisplays,
        const std::map<DisplayID, std::string>& screenNamesByDisplayID) = 0;
};

} // namespace ulvo
