#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Models/DisplayAdjustmentKeying.h"
#include "Models/DisplayID.h"

namespace ulvo {

struct DisplayIdentity;
struct DisplayIdentityDescriptor;
struct DisplaySnapshot;

// The display store's questions about one display as its owners ask them: finding a visible display,
// how it is named, its identities and where its colour value is kept. The display directory
// implements it. Main thread only.
class DisplayStoreDirectoryOperations {
public:
    virtual ~DisplayStoreDirectoryOperations() = default;
    // The effect-recovery identity of a display among the visible displays (its colour-adjustment
    // storage key as raw value).
    virtual DisplayIdentity recoveryIdentity(const DisplaySnapshot& display) const = 0;

    virtual std::optional<DisplayIdentity> recoveryIdentity(DisplayID displayID) const = 0;
    // The visible display with the number, or null. Valid until the displays are published again.
    virtual const DisplaySnapshot* displaySnapshot(DisplayID displayID) const = 0;
    // Rebuilt only when the displays or the aliases changed.
    virtual std::vector<DisplayIdentityDescriptor> identityDescriptors() const = 0;
    // A copy of the visible display with the number, or nothing with the not-found text as the
    // status message: the first step of every operation a user starts on one display.
    virtual std::optional<DisplaySnapshot> visibleDisplayOrReportNotFound(DisplayID displayID) = 0;
    // The display's name, with the platform's fallback names in Korean in Korean mode.
    virtual std::string localizedDisplayName(const DisplaySnapshot& display) const = 0;
    // Where a display's colour value is kept among the visible displays, and its recovery identity.
    virtual DisplayAdjustmentKeyingDecision adjustmentKeying(const DisplaySnapshot& display) const = 0;
};

} // namespace ulvo
