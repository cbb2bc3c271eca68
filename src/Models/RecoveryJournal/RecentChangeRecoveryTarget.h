#pragma once

#include <string>

#include "Models/DisplayID.h"

namespace ulvo {

// A display whose latest change the recent-change prompt offers to undo.
struct RecentChangeRecoveryTarget {
    DisplayID displayID = 0;
    std::string displayIdentityRawValue;
    std::string displayName;

    bool operator==(const RecentChangeRecoveryTarget&) const = default;
};

} // namespace ulvo
