#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Models/ColorOutput/DisplayDynamicRange.h"
#include "Models/HDR/SDRHDRColorProfileAssignment.h"

namespace ulvo {

// How the store edits the list of SDR/HDR assignments: one per identity, kept in ascending order
// of the identity raw value, and switching on only with two different profiles.
namespace SDRHDRColorProfileAssignmentRules {

// `assignments` with every assignment of the same identity replaced by `assignment`, sorted by
// identity raw value (byte order).
std::vector<SDRHDRColorProfileAssignment> upserting(std::vector<SDRHDRColorProfileAssignment> assignments,
                                                    const SDRHDRColorProfileAssignment& assignment);

// `assignment` with `profileID` in the slot of `dynamicRange` (the other slot kept). Switching
// stays as it was, except that an absent id, or the same id in both slots, turns it off.
SDRHDRColorProfileAssignment choosingProfile(SDRHDRColorProfileAssignment assignment,
                                             const std::optional<std::string>& profileID,
                                             DisplayDynamicRange dynamicRange);

} // namespace SDRHDRColorProfileAssignmentRules
} // namespace ulvo
