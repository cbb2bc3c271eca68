#pragma once

#include <map>
#include <vector>

#include "Models/DisplayColorProfileState.h"
#include "Models/DisplayID.h"
#include "Models/DisplaySnapshot.h"

namespace ulvo {

// The outcome of a full refresh: every display read in full, and each one's colour-profile state.
struct DisplayFullRefreshResult {
    // In display-list order.
    std::vector<DisplaySnapshot> displays;
    std::map<DisplayID, DisplayColorProfileState> colorProfileStates;

    bool operator==(const DisplayFullRefreshResult&) const = default;
};

} // namespace ulvo
