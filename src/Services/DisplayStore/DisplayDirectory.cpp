// Questions the interface and the other owners ask about one display. They read the state and,
// apart from refreshing the descriptor cache and the status line of an unknown display, change
// nothing.

#include "Services/DisplayStore/DisplayDirectory.h"

#include <algorithm>

#include "Models/DisplayAdjustmentKeying.h"
#include "Models/DisplayControlError.h"
#include "Models/DisplayNameDistinction.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {

// Answers lookups about one display from the published list: its snapshot, label, identity and
// adjustment keying. Descriptors and keying are built on first use and cached together with the
// inputs they came from; each call compares those inputs with the current state and rebuilds on a
// mismatch, so callers never have to invalidate anything. The caches are filled from const
// methods, so even a const call can write members.
DisplayDirectory::DisplayDirectory(DisplayStoreCore& store) : store_(store) {}

const DisplayStoreState& DisplayDirectory::state() const {
    return store_.publishedState();
}

// The pointer leads into the published list and must not be kept across a change of that list.
// Null means the display is not listed.
const DisplaySnapshot* DisplayDirectory::displaySnapshot(DisplayID displayID) const {
    const auto& displays = state().displays.value();
    const auto found = std::find_if(displays.begin(), displays.end(),
                                    [displayID](const DisplaySnapshot& display) { return display.id == displayID; });
    return found != displays.end() ? &*found : nullptr;
}

std::optional<DisplaySnapshot> DisplayDirectory::selectedDisplay() const {
    // A selected ID may name a display that has gone. With displays 1 and 2 listed and 7 selected,
    // display 1 is returned and the stored selection stays 7.
    if (const auto selected = state().selectedDisplayID.value()) {
        if (const auto* display = displaySnapshot(*selected)) {
            return *display;
        }
    }
    if (state().displays.value().empty()) {
        return std::nullopt;
    }
    return state().displays.value().front();
}

const std::vector<DisplayIdentityDescriptor>& DisplayDirectory::cachedIdentityDescriptors() const {
    const auto& displays = state().displays.value();
    const auto& aliases = state().displayAliasesByKey.value();
    // Aliases are part of the signature because the descriptors carry them, so a rename alone
    // forces a rebuild. A rebuild replaces the vector, which ends any reference returned earlier.
    if (!descriptorCache_ || !descriptorCache_->signature.describes(displays, aliases)) {
        descriptorCache_ = DescriptorCache{IdentityDescriptorCacheSignature::of(displays, aliases),
                                           DisplayIdentityDescriptorBuilder::descriptors(displays, aliases)};
    }
    return descriptorCache_->descriptors;
}

std::vector<DisplayIdentityDescriptor> DisplayDirectory::identityDescriptors() const {
    return cachedIdentityDescriptors();
}

std::optional<DisplayIdentityDescriptor> DisplayDirectory::identityDescriptor(DisplayID displayID) const {
    const auto& descriptors = cachedIdentityDescriptors();
    const auto found = std::find_if(descriptors.begin(), descriptors.end(),
                                    [displayID](const auto& descriptor) { return descriptor.displayID == displayID; });
    if (found == descriptors.end()) {
        return std::nullopt;
    }
    return *found;
}

std::string DisplayDirectory::localizedDisplayName(const DisplaySnapshot& display) const {
    return DisplayNameDistinction::distinctName(display, state().displays.value(), store_.language());
}

// An unlisted display gives an empty string, so text built around the label loses its name without
// any error.
std::string DisplayDirectory::displayLabel(DisplayID displayID) const {
    const auto* display = displaySnapshot(displayID);
    return display ? displayLabel(*display) : std::string();
}

std::string DisplayDirectory::displayLabel(const DisplaySnapshot& display) const {
    // A user's alias wins over the localized name, and an empty alias counts as none. The
    // descriptor is found by ID among the listed displays, not taken from the snapshot passed in.
    if (const auto descriptor = identityDescriptor(display.id);
        descriptor && descriptor->alias && !descriptor->alias->empty()) {
        return *descriptor->alias;
    }
    return localizedDisplayName(display);
}

std::optional<DisplayIdentity> DisplayDirectory::recoveryIdentity(DisplayID displayID) const {
    const auto* display = displaySnapshot(displayID);
    if (!display) {
        return std::nullopt;
    }
    return recoveryIdentity(*display);
}

// Returns a copy, so the caller may go on using it after the list changes. Unlike the plain
// lookups, a miss is also written to the status line.
std::optional<DisplaySnapshot> DisplayDirectory::visibleDisplayOrReportNotFound(DisplayID displayID) {
    if (const auto* display = displaySnapshot(displayID)) {
        return *display;
    }
    store_.reportStatus(DisplayControlError::displayNotFound(displayID).description());
    return std::nullopt;
}

// Built from this display alone, whereas recoveryIdentity comes from the keying decision, which
// also weighs the other visible displays and the saved colour adjustments.
std::optional<DisplayIdentity> DisplayDirectory::identity(DisplayID displayID) const {
    for (const auto& display : state().displays.value()) {
        if (display.id == displayID) {
            return DisplayIdentity::of(display);
        }
    }
    return std::nullopt;
}

const DisplayAdjustmentKeying::VisibleDisplays& DisplayDirectory::visibleDisplayKeying() const {
    const auto& displays = state().displays.value();
    // Aliases play no part in keying, so only the displays are compared and a rename keeps this
    // cache.
    if (!keyingCache_ || !IdentityDescriptorCacheSignature::describesDisplays(keyingCache_->displays, displays)) {
        std::vector<IdentityDescriptorCacheDisplay> entries;
        entries.reserve(displays.size());
        for (const auto& display : displays) entries.push_back(IdentityDescriptorCacheDisplay::of(display));
        keyingCache_.emplace(KeyingCache{std::move(entries), DisplayAdjustmentKeying::VisibleDisplays(displays)});
    }
    return keyingCache_->keying;
}

DisplayAdjustmentKeyingDecision DisplayDirectory::adjustmentKeying(const DisplaySnapshot& display) const {
    // The saved adjustments are read on each call and are not cached, so a newly stored one counts
    // at once.
    return DisplayAdjustmentKeying::decision(display, visibleDisplayKeying(), state().colorAdjustments.value());
}

DisplayIdentity DisplayDirectory::recoveryIdentity(const DisplaySnapshot& display) const {
    return adjustmentKeying(display).recoveryIdentity;
}

} // namespace ulvo
