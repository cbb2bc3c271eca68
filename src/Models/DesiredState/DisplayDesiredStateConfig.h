#pragma once

#include <cstdint>
#include <vector>

#include "Models/DesiredState/DisplayDesiredStateDisplay.h"

namespace ulvo {

// A parsed desired-state file. Only the parser builds one, and only from a file that passed
// every check: the schema version is then 1, the file is local-only, and there is at least one
// block, in the order of the blocks in the file.
struct DisplayDesiredStateConfig {
    std::int64_t schemaVersion = 1;
    bool localOnly = true;
    std::vector<DisplayDesiredStateDisplay> displays;

    bool operator==(const DisplayDesiredStateConfig&) const = default;
};

} // namespace ulvo
