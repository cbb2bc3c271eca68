/*
 * Lets tests reach the display lab's private request ids, cancellation tokens and connection
 * generation.
 */
#pragma once

#include <cstdint>
#include <map>

#include "Services/DisplayStore/DisplayLab.h"
#include "Services/DisplayStore/DisplayStoreTestAccess.h"

namespace ulvo {

// The display lab's request bookkeeping and connection generation.
struct DisplayStoreTestAccess::DisplayLabTestAccess {
    // Both maps are returned by reference, so a test can change the lab's bookkeeping as well as
    // read it; the generation comes back as a copy.
    static std::map<DisplayID, UUID>& labRequestIDs(DisplayLab& lab) { return lab.requestIDs_; }
    static std::map<DisplayID, CancellationToken>& labTasks(DisplayLab& lab) { return lab.tasks_; }
    static std::uint64_t labConnectionGeneration(const DisplayLab& lab) { return lab.connectionGeneration_; }
};

using DisplayLabTestAccess = DisplayStoreTestAccess::DisplayLabTestAccess;

} // namespace ulvo
