#pragma once

#include <memory>

namespace ulvo {

// A facet of an owner that the store builds after the owner receiving it. Owners call each other
// both ways (a preset applies a desk setup, a desk setup applies presets), so not every facet an
// owner calls exists when it is built; this one names the store's slot that will hold the owner
// and reads it at each call. The store fills every slot before any operation runs, and no
// owner's destructor calls another owner, so a call through it always finds its owner. Copyable;
// holds no ownership. Main thread only, like the owners.
template <typename Facet>
class LaterOwnerFacet {
public:
    // `slot` is the store's member that holds (or will hold) the owner implementing `Facet`. The
    // owner's type must be complete here, so the store names it where it builds its owners.
    template <typename Owner>
    explicit LaterOwnerFacet(const std::unique_ptr<Owner>& slot)
        : slot_(&slot), facetInSlot_(&facetOfOwnerInSlot<Owner>) {}

    Facet& operator*() const { return facetInSlot_(slot_); }
    Facet* operator->() const { return &facetInSlot_(slot_); }

private:
    template <typename Owner>
    static Facet& facetOfOwnerInSlot(const void* slot) {
        return **static_cast<const std::unique_ptr<Owner>*>(slot);
    }

    const void* slot_;
    Facet& (*facetInSlot_)(const void*);
};

} // namespace ulvo
