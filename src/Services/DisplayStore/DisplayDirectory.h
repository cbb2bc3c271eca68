#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Models/DisplayAdjustmentKeying.h"
#include "Models/DisplayID.h"
#include "Models/DisplayIdentity.h"
#include "Models/DisplayIdentityDescriptor.h"
#include "Models/DisplayRefresh/IdentityDescriptorCacheSignature.h"
#include "Services/DisplayStore/DisplayStoreDirectoryOperations.h"

namespace ulvo {

class DisplayStoreCore;
struct DisplaySnapshot;
struct DisplayStoreState;

// The display store's questions about one display: finding a visible display by number, the
// selection, how a display is named (alias or distinct name), its identity descriptor and its
// identities (the display's own, and the colour-recovery one its saved colour is kept under).
//
// It owns the identity descriptors' cache, rebuilt only when the displays or the aliases changed,
// and the colour value keys' cache, rebuilt only when the displays changed;
// the displays, the selection and the aliases stay in the store's published state, where the views
// read them. Apart from that cache and the not-found status line, it changes nothing. Owned by the
// store, which it never outlives; main thread only.
class DisplayDirectory final : public DisplayStoreDirectoryOperations {
public:
    explicit DisplayDirectory(DisplayStoreCore& store);
    DisplayDirectory(const DisplayDirectory&) = delete;
    DisplayDirectory& operator=(const DisplayDirectory&) = delete;

    // The visible display with the number, or null. Valid until the displays are published again.
    const DisplaySnapshot* displaySnapshot(DisplayID displayID) const override;
    // The selected display, else the first one.
    std::optional<DisplaySnapshot> selectedDisplay() const;
    // A copy of the visible display with the number, or nothing with the not-found text as the
    // status message: the first step of every operation a user starts on one display.
    std::optional<DisplaySnapshot> visibleDisplayOrReportNotFound(DisplayID displayID) override;
    std::optional<DisplayIdentity> identity(DisplayID displayID) const;
    // The label of a display as the interface shows it (alias or name); empty for an unknown number.
    std::string displayLabel(DisplayID displayID) const;
    std::string displayLabel(const DisplaySnapshot& display) const;
    // The display's name, with the platform's fallback names in Korean in Korean mode.
    std::string localizedDisplayName(const DisplaySnapshot& display) const override;
    // Rebuilt only when the displays or the aliases changed.
    std::vector<DisplayIdentityDescriptor> identityDescriptors() const override;
    std::optional<DisplayIdentityDescriptor> identityDescriptor(DisplayID displayID) const;
    // The effect-recovery identity of a display among the visible displays (its colour-adjustment
    // storage key as raw value).
    DisplayIdentity recoveryIdentity(const DisplaySnapshot& display) const override;
    std::optional<DisplayIdentity> recoveryIdentity(DisplayID displayID) const override;
    // Where a display's colour value is kept among the visible displays, and its recovery identity.
    DisplayAdjustmentKeyingDecision adjustmentKeying(const DisplaySnapshot& display) const override;
    // What the visible displays say about those keys. Worked out again only when a display's
    // identity, port, place or role changed: asked once per display, it had been worked out from
    // every display each time. Valid until the displays are published again.
    const DisplayAdjustmentKeying::VisibleDisplays& visibleDisplayKeying() const;

private:
    // Store tests mark the cached descriptors to see when they are rebuilt.
    friend struct DisplayStoreTestAccess;

    // The identity descriptors of the current displays and the signature they were built for.
    struct DescriptorCache {
        IdentityDescriptorCacheSignature signature;
        std::vector<DisplayIdentityDescriptor> descriptors;
    };

    // What the keys of colour values were worked out for, and from which displays.
    struct KeyingCache {
        std::vector<IdentityDescriptorCacheDisplay> displays;
        DisplayAdjustmentKeying::VisibleDisplays keying;
    };

    const DisplayStoreState& state() const;
    const std::vector<DisplayIdentityDescriptor>& cachedIdentityDescriptors() const;

    DisplayStoreCore& store_;
    // Rebuilt on demand, also from the const queries: a cache, not state.
    mutable std::optional<DescriptorCache> descriptorCache_;
    mutable std::optional<KeyingCache> keyingCache_;
};

} // namespace ulvo
