/*
 * Edits SDR/HDR assignments as values: each function takes its own copy, changes it and returns
 * it, so the caller must store the result for the edit to take effect.
 */
#include "Models/HDR/SDRHDRColorProfileAssignmentRules.h"

#include <algorithm>

namespace ulvo::SDRHDRColorProfileAssignmentRules {

std::vector<SDRHDRColorProfileAssignment> upserting(std::vector<SDRHDRColorProfileAssignment> assignments,
                                                    const SDRHDRColorProfileAssignment& assignment) {
    // Erasing before the push makes this both insert and replace, and removes all earlier entries
    // of the identity if there were several.
    std::erase_if(assignments, [&](const SDRHDRColorProfileAssignment& existing) {
        return existing.displayIdentityRawValue == assignment.displayIdentityRawValue;
    });
    assignments.push_back(assignment);
    std::stable_sort(assignments.begin(), assignments.end(),
                     [](const SDRHDRColorProfileAssignment& a, const SDRHDRColorProfileAssignment& b) {
                         return a.displayIdentityRawValue < b.displayIdentityRawValue;
                     });
    return assignments;
}

SDRHDRColorProfileAssignment choosingProfile(SDRHDRColorProfileAssignment assignment,
                                             const std::optional<std::string>& profileID,
                                             DisplayDynamicRange dynamicRange) {
    if (dynamicRange == DisplayDynamicRange::hdr) {
        assignment.hdrProfileID = profileID;
    } else {
        assignment.sdrProfileID = profileID;
    }
    const bool sameProfileForBoth =
        assignment.sdrProfileID && assignment.hdrProfileID && *assignment.sdrProfileID == *assignment.hdrProfileID;
    // With "a" for SDR and "b" for HDR, choosing "b" for SDR leaves "b" in both slots and turns
    // switching off. Choosing "c" afterwards does not turn it on again; this function only ever
    // clears the flag.
    if (!profileID || sameProfileForBoth) {
        assignment.isEnabled = false;
    }
    return assignment;
}

} // namespace ulvo::SDRHDRColorProfileAssignmentRules
