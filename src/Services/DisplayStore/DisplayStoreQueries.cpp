// Questions the interface and the other facets ask about one display. They read the state and,
// apart from refreshing the descriptor cache and the status line of a refused deletion, change
// nothing.

#include <algorithm>

#include "Models/DDC/CustomDDCInputSource.h"
#include "Models/DisplayNameDistinction.h"
#include "Models/DDC/DDCCapabilityBadgeResolver.h"
#include "Models/DDC/DDCInputSource.h"
#include "Models/DisplayAdjustmentKeying.h"
#include "Models/DisplayIdentity.h"
#include "Models/DisplayRefresh/IdentityDescriptorCacheSignature.h"
#include "Services/DisplayStore/ColorEffectState.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/DisplayStoreInternals.h"

namespace ulvo {

// Answers start from the published display list and build on one another: a label prefers the
// alias in the cached identity descriptors and falls back to the display's name, and a recovery
// colour is found through the recovery identity. A display that is not in the list gives null, an
// empty optional or an empty string. The pointer returned here leads into the list itself, so it
// must not be kept across a change of the list; callers that hand a display on return a copy.
const DisplaySnapshot* DisplayStore::displaySnapshot(DisplayID displayID) const {
    const auto& displays = state_.displays.value();
    const auto found = std::find_if(displays.begin(), displays.end(),
                                    [displayID](const DisplaySnapshot& display) { return display.id == displayID; });
    return found != displays.end() ? &*found : nullptr;
}

// Falls back to the first display when nothing is selected or the selected id has gone: with
// displays 1 and 2 and selection 7 the answer is display 1. The stored selection is not corrected,
// so the two can differ. Empty only when there are no displays.
std::optional<DisplaySnapshot> DisplayStore::selectedDisplay() const {
    if (const auto selected = state_.selectedDisplayID.value()) {
        if (const auto* display = displaySnapshot(*selected)) {
            return *display;
        }
    }
    if (state_.displays.value().empty()) {
        return std::nullopt;
    }
    return state_.displays.value().front();
}

// Rebuilds the descriptors only when the signature of the displays and aliases differs from the
// cached one, so no one has to clear the cache after a change. An input that starts to affect the
// descriptors must also enter the signature, or old ones would be returned.
std::vector<DisplayIdentityDescriptor> DisplayStore::identityDescriptors() const {
    auto signature = IdentityDescriptorCacheSignature::of(state_.displays.value(), state_.displayAliasesByKey.value());
    if (internals_.identityDescriptorCache && internals_.identityDescriptorCache->signature == signature) {
        return internals_.identityDescriptorCache->descriptors;
    }
    auto descriptors =
        DisplayIdentityDescriptorBuilder::descriptors(state_.displays.value(), state_.displayAliasesByKey.value());
    // The descriptors are copied into the cache, not moved, because they are returned just below.
    internals_.identityDescriptorCache = DisplayIdentityDescriptorCache{std::move(signature), descriptors};
    return descriptors;
}

std::optional<DisplayIdentityDescriptor> DisplayStore::identityDescriptor(DisplayID displayID) const {
    const auto descriptors = identityDescriptors();
    const auto found = std::find_if(descriptors.begin(), descriptors.end(),
                                    [displayID](const auto& descriptor) { return descriptor.displayID == displayID; });
    if (found == descriptors.end()) {
        return std::nullopt;
    }
    return *found;
}

std::string DisplayStore::localizedDisplayName(const DisplaySnapshot& display) const {
    // The whole list goes in with the display, so the name belongs to the present list and should
    // be asked for again when displays come or go.
    return DisplayNameDistinction::distinctName(display, state_.displays.value(), language());
}

std::string DisplayStore::displayLabel(DisplayID displayID) const {
    const auto* display = displaySnapshot(displayID);
    return display ? displayLabel(*display) : std::string();
}

std::string DisplayStore::displayLabel(const DisplaySnapshot& display) const {
    // An alias that is missing or empty counts as none, so a label does not turn out blank because
    // of an empty alias.
    if (const auto descriptor = identityDescriptor(display.id);
        descriptor && descriptor->alias && !descriptor->alias->empty()) {
        return *descriptor->alias;
    }
    return localizedDisplayName(display);
}

std::optional<DisplayIdentity> DisplayStore::recoveryIdentity(DisplayID displayID) const {
    const auto* display = displaySnapshot(displayID);
    if (!display) {
        return std::nullopt;
    }
    return recoveryIdentity(*display);
}

// The published snapshots, keyed by the identity's raw value, come first; the colour effect state
// is asked only when they hold none for this display.
std::optional<QuillaneEffectRecoverySnapshot> DisplayStore::recoverySnapshot(DisplayID displayID) const {
    const auto identity = recoveryIdentity(displayID);
    if (!identity) {
        return std::nullopt;
    }
    const auto& snapshots = state_.recoverySnapshots.value();
    if (const auto found = snapshots.find(identity->rawValue); found != snapshots.end()) {
        return found->second;
    }
    return colorEffectState_->snapshot(*identity);
}

// Unlike the plain lookups, this one tells the user through the status line when the display is
// gone. It returns a copy, which stays valid if the caller's work changes the list.
std::optional<DisplaySnapshot> DisplayStore::visibleDisplayOrReportNotFound(DisplayID displayID) {
    if (const auto* display = displaySnapshot(displayID)) {
        return *display;
    }
    reportStatus(DisplayControlError::displayNotFound(displayID).description());
    return std::nullopt;
}

std::optional<DisplayIdentity> DisplayStore::identity(DisplayID displayID) const {
    for (const auto& display : state_.displays.value()) {
        if (display.id == displayID) {
            return DisplayIdentity::of(display);
        }
    }
    return std::nullopt;
}

// Decided from the display together with the whole list and the stored colour adjustments, so it
// need not equal identity(), which looks at the display alone. Recovery snapshots are looked up by
// this one.
DisplayIdentity DisplayStore::recoveryIdentity(const DisplaySnapshot& display) const {
    return DisplayAdjustmentKeying::decision(display, state_.displays.value(), state_.colorAdjustments.value())
        .recoveryIdentity;
}

} // namespace ulvo
