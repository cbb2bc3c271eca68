#pragma once

#include <string>
#include <vector>

#include "Models/ChangePlans/QuillaneChangePlanEntry.h"

namespace ulvo {

// A preview of an action before it runs. Plans are plain data built by pure functions
// (QuillaneChangePlanBuilder); building one never performs what it describes.
struct QuillaneChangePlan {
    // "settings-import", "setup-preset-<id>".
    std::string id;
    std::string title;
    // One paragraph shown under the title.
    std::string summary;
    // In display order.
    std::vector<QuillaneChangePlanEntry> entries;

    bool operator==(const QuillaneChangePlan&) const = default;
};

} // namespace ulvo
