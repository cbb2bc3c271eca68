#pragma once

#include <string>
#include <vector>

#include "Models/ChangePlans/DisplayChangePlanEntry.h"

namespace ulvo {

// A preview of an action before it runs. Plans are plain data built by pure functions
// (ChangePlanBuilder); building one never performs what it describes.
struct DisplayChangePlan {
    // "settings-import", "setup-preset-<id>".
    std::string id;
    std::string title;
    // One paragraph shown under the title.
    std::string summary;
    // In display order.
    std::vector<DisplayChangePlanEntry> entries;

    bool operator==(const DisplayChangePlan&) const = default;
};

} // namespace ulvo
