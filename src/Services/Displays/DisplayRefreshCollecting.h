#pragma once

#include <map>
#include <string>

#include "Models/DisplayID.h"
#include "Services/Displays/DisplayFullRefreshResult.h"
#include "Foundation/PendingResult.h"

namespace ulvo {

// Reads every display in full (modes, brightness, colour-profile state) away from the main thread.
class DisplayRefreshCollecting {
public:
    virtual ~DisplayRefreshCollecting() = default;

    // Starts the collection and returns at once; the result arrives on a background thread and
    // never fails. The screen names are read on the main thread beforehand.
    virtual PendingResult<DisplayFullRefreshResult> collectFullRefresh(
        const std::map<DisplayID, std::string>& screenNamesByDisplayID) = 0;
};

} // namespace ulvo
