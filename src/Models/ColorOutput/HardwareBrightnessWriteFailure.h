#pragma once

#include <optional>

#include "Models/UUID.h"

namespace ulvo {

// The last native brightness write of one display that failed; the brightness rows use it to drop
// their pending value.
struct HardwareBrightnessWriteFailure {
    std::optional<UUID> requestID;
    // The normalised value (0.05 ... 1) whose write failed.
    double requestedValue = 0;

    bool operator==(const HardwareBrightnessWriteFailure&) const = default;
};

} // namespace ulvo
