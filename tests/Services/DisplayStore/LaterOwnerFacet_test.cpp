// An owner receives the facet of an owner the store builds after it: the facet must find the
// owner that is in the store's slot when it is called, and the facet's own part of it, not the
// start of the owner.

#include <memory>

#include <gtest/gtest.h>

#include "Services/DisplayStore/LaterOwnerFacet.h"

namespace ulvo {
namespace {

class LaterFacetNamedOperations {
public:
    virtual ~LaterFacetNamedOperations() = default;
    virtual int ownerNumber() const = 0;
};

// The facet is not the owner's first base, so the owner and its facet start at different
// addresses.
class LaterFacetFirstBase {
public:
    virtual ~LaterFacetFirstBase() = default;
    virtual int unrelated() const { return -1; }
    long padding = 0;
};

class LaterFacetOwner final : public LaterFacetFirstBase, public LaterFacetNamedOperations {
public:
    explicit LaterFacetOwner(int number) : number_(number) {}
    int ownerNumber() const override { return number_; }

private:
    int number_;
};

TEST(LaterOwnerFacet, FindsTheOwnerPutInTheSlotAfterTheFacetWasHandedOut) {
    std::unique_ptr<LaterFacetOwner> slot;
    const LaterOwnerFacet<LaterFacetNamedOperations> facet(slot);
    const auto copy = facet;

    slot = std::make_unique<LaterFacetOwner>(7);
    EXPECT_EQ(facet->ownerNumber(), 7);
    EXPECT_EQ(copy->ownerNumber(), 7);
    EXPECT_EQ(&*facet, static_cast<LaterFacetNamedOperations*>(slot.get()));
    EXPECT_NE(static_cast<const void*>(&*facet), static_cast<const void*>(slot.get()));

    // Read at each call, not once.
    slot = std::make_unique<LaterFacetOwner>(8);
    EXPECT_EQ((*facet).ownerNumber(), 8);
}

} // namespace
} // namespace ulvo
