#pragma once

#include <string>

#include "Models/DisplayID.h"
#include "Models/Layout/DisplayLayoutPoint.h"

namespace ulvo {

// One connected display that stands away from its place in the protected layout. Not stored.
struct DisplayLayoutDrift {
    // The entry's id, "-", and the display number in decimal.
    std::string id;
    std::string entryID;
    DisplayID displayID = 0;
    // The connected display's name.
    std::string displayName;
    DisplayLayoutPoint savedOrigin;
    DisplayLayoutPoint currentOrigin;

    bool operator==(const DisplayLayoutDrift&) const = default;
};

} // namespace ulvo
