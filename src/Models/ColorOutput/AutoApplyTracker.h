#pragma once

#include <map>
#include <set>
#include <string>

#include "Models/DisplayIdentity.h"

namespace ulvo {

// What the display store last wrote to each display instance, so that start-up and passive
// refreshes can skip a display whose saved adjustment is exactly the one already on screen.
// Held by the store for the run; never saved.
struct AutoApplyTracker {
    // Display instance key (displayInstanceKey) -> stableApplySignature of the adjustment last
    // written successfully to that instance. The store reads and writes it directly.
    std::map<std::string, std::string> appliedSignatures;

    // Forgets every instance of the identity: every key that begins with its raw value and "|".
    void clear(const DisplayIdentity& identity);

    // Keeps only the instances that are visible now, so that a display that disappears and
    // comes back is written again.
    void reconcileVisibleInstances(const std::set<std::string>& visibleInstanceKeys);

    bool operator==(const AutoApplyTracker&) const = default;
};

} // namespace ulvo
