#pragma once

#include <vector>

#include "Models/Layout/DisplayLayoutDrift.h"
#include "Models/Layout/DisplayLayoutRestoreFailure.h"

namespace ulvo {

// What one restore of the protected layout did. Not stored.
struct DisplayLayoutRestoreResult {
    // Drifts moved back to their saved origin and left there.
    std::vector<DisplayLayoutDrift> restored;
    // The move that stopped the restore; at most one, since the first failure ends the pass.
    std::vector<DisplayLayoutRestoreFailure> failures;
    // Drifts that were moved and, after the failure, returned to the origin they had before.
    std::vector<DisplayLayoutDrift> rolledBack;
    // Returns that failed; those displays stay at their saved origin.
    std::vector<DisplayLayoutRestoreFailure> rollbackFailures;

    bool operator==(const DisplayLayoutRestoreResult&) const = default;
};

} // namespace ulvo
