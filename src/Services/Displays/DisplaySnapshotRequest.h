#pragma once

#include <map>
#include <string>

#include "Models/DisplayID.h"

namespace ulvo {

// How much DisplayManaging::activeDisplays reads. Reading every mode list and the built-in
// brightness is what makes a refresh slow, so the lightweight refresh reads neither, the passive
// one only the brightness and the full one both.
struct DisplaySnapshotRequest {
    // Read each display's current mode and mode list.
    bool includeModes = false;
    // Read each display's built-in brightness.
    bool includeHardwareBrightness = false;
    // The screens' names, read beforehand on the main thread (DisplayManaging::screenNamesByDisplayID).
    std::map<DisplayID, std::string> screenNamesByDisplayID;

    bool operator==(const DisplaySnapshotRequest&) const = default;
};

} // namespace ulvo
