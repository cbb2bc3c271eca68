#pragma once

#include <vector>

#include "Models/Layout/DisplayLayoutDrift.h"
#include "Models/Layout/DisplayLayoutRestoreFailure.h"

namespace ulvo {

// What one restore of the protected layout did. Not stored.
struct DisplayLayoutRestoreResult {
    // Drifts moved back to their saved origin and left there.
    std::vector<DisplayLayoutDrift> restored;
    // Drifts the restore could not move back, each with why. A restore moves every drift in one
    // configuration, so a refusal makes every drift a failure with the same reason.
    std::vector<DisplayLayoutRestoreFailure> failures;
    // Drifts that were moved and, after a failure, returned to the origin they had before; none
    // where the desktop refuses a configuration whole and nothing moved.
    std::vector<DisplayLayoutDrift> rolledBack;
    // Returns that failed; those displays stay at their saved origin.
    std::vector<DisplayLayoutRestoreFailure> rollbackFailures;

    bool operator==(const DisplayLayoutRestoreResult&) const = default;
};

} // namespace ulvo
