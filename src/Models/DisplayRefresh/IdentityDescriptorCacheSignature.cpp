/*
 * Captures the displays and aliases that identity descriptors are built from, and tells whether a
 * captured signature still fits the present ones. Building an entry and checking one go through
 * the same list of kept fields and the same widening of bounds, which keeps the two in agreement.
 * The checks compare in place, so no signature has to be built merely to find that nothing
 * changed.
 */
#include "Models/DisplayRefresh/IdentityDescriptorCacheSignature.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace ulvo {

DisplayRect IdentityDescriptorCacheSignature::integralBounds(const DisplayRect& rect) {
    // A rectangle with a negative size is normalised first, as the platform's geometry does.
    const double minX = std::min(rect.x, rect.x + rect.width);
    // With y 100 and height -40 the edges become 60 and 100, so the height that results is
    // positive.
    const double minY = std::min(rect.y, rect.y + rect.height);
    const double maxX = std::max(rect.x, rect.x + rect.width);
    const double maxY = std::max(rect.y, rect.y + rect.height);
    const double left = std::floor(minX);
    const double top = std::floor(minY);
    // The size is taken between the widened edges, since rounding up the width alone could fall
    // short. For x 0.5 and width 10 the edges are 0 and 11, giving width 11, where rounding the
    // width would give 10 and miss the right edge.
    return {left, top, std::ceil(maxX) - left, std::ceil(maxY) - top};
}

namespace {

// Every field of a snapshot that `IdentityDescriptorCacheDisplay::of` keeps as it is; the bounds
// are kept widened, and the rest is dropped. A field added to the snapshot belongs here or there.
template <typename Snapshot>
auto identityDescriptorCacheKeptFields(Snapshot& display) {
    // std::tie yields references, so the same list can be assigned through for a mutable snapshot
    // and compared for a const one.
    return std::tie(display.id, display.name, display.vendorNumber, display.modelNumber, display.serialNumber,
                    display.isMain, display.isBuiltin, display.connector, display.twinDistinction);
}

} // namespace

IdentityDescriptorCacheDisplay IdentityDescriptorCacheDisplay::of(const DisplaySnapshot& display) {
    IdentityDescriptorCacheDisplay entry;
    // Assigning the tuple copies the fields into the new entry. Those not listed keep their
    // defaults, so they cannot make two entries differ under the defaulted equality.
    identityDescriptorCacheKeptFields(entry.display) = identityDescriptorCacheKeptFields(display);
    entry.display.bounds = IdentityDescriptorCacheSignature::integralBounds(display.bounds);
    return entry;
}

bool IdentityDescriptorCacheDisplay::describes(const DisplaySnapshot& display) const {
    // The bounds of this entry were widened when it was made, so the display's bounds are widened
    // too before comparing; the raw ones would differ whenever an edge is fractional.
    return identityDescriptorCacheKeptFields(this->display) == identityDescriptorCacheKeptFields(display) &&
           this->display.bounds == IdentityDescriptorCacheSignature::integralBounds(display.bounds);
}

IdentityDescriptorCacheSignature IdentityDescriptorCacheSignature::of(
    const std::vector<DisplaySnapshot>& displays, const std::map<std::string, std::string>& aliasesByKey) {
    IdentityDescriptorCacheSignature signature;
    signature.displays.reserve(displays.size());
    for (const auto& display : displays) {
        signature.displays.push_back(IdentityDescriptorCacheDisplay::of(display));
    }
    // A map is already ordered by key, and its keys are unique.
    for (const auto& [key, value] : aliasesByKey) {
        signature.aliases.push_back({key, value});
    }
    return signature;
}

bool IdentityDescriptorCacheSignature::describesDisplays(const std::vector<IdentityDescriptorCacheDisplay>& entries,
                                                         const std::vector<DisplaySnapshot>& displays) {
    // Passing both end iterators makes lists of different length unequal, so an added or removed
    // display is noticed. The comparison goes by position, so a reordered list does not match
    // either.
    return std::equal(entries.begin(), entries.end(), displays.begin(), displays.end(),
                      [](const IdentityDescriptorCacheDisplay& entry, const DisplaySnapshot& display) {
                          return entry.describes(display);
                      });
}

bool IdentityDescriptorCacheSignature::describes(const std::vector<DisplaySnapshot>& displays,
                                                 const std::map<std::string, std::string>& aliasesByKey) const {
    // The aliases are compared only once the displays match. They can be walked side by side
    // because of() stored them in the map's key order; a signature filled in otherwise must keep
    // that order.
    return describesDisplays(this->displays, displays) &&
           std::equal(aliases.begin(), aliases.end(), aliasesByKey.begin(), aliasesByKey.end(),
                      [](const IdentityDescriptorCacheAlias& alias, const auto& entry) {
                          return alias.key == entry.first && alias.value == entry.second;
                      });
}

} // namespace ulvo
