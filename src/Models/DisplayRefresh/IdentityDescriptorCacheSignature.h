#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Models/DisplayID.h"
#include "Models/DisplayIdentityDescriptor.h"
#include "Models/DisplayRect.h"
#include "Models/DisplaySnapshot.h"

namespace ulvo {

// What of one display the identity descriptors depend on.
struct IdentityDescriptorCacheDisplay {
    DisplayID displayID = 0;
    std::string name;
    std::uint32_t vendorNumber = 0;
    std::uint32_t modelNumber = 0;
    std::uint32_t serialNumber = 0;
    bool isMain = false;
    bool isBuiltin = false;
    // The smallest rectangle with whole-point edges that contains the display's bounds.
    DisplayRect bounds;
    std::string connector;

    static IdentityDescriptorCacheDisplay of(const DisplaySnapshot& display);
    // Whether `display` gives this entry, without making one.
    bool describes(const DisplaySnapshot& display) const;

    bool operator==(const IdentityDescriptorCacheDisplay&) const = default;
};

struct IdentityDescriptorCacheAlias {
    std::string key;
    std::string value;

    bool operator==(const IdentityDescriptorCacheAlias&) const = default;
};

// The inputs the descriptors were built from: the displays in list order and the aliases sorted by
// key, then value. Equal signatures give equal descriptors, so a cache keyed by it follows every
// change of the display list or the aliases. Pure.
struct IdentityDescriptorCacheSignature {
    std::vector<IdentityDescriptorCacheDisplay> displays;
    std::vector<IdentityDescriptorCacheAlias> aliases;

    static IdentityDescriptorCacheSignature of(const std::vector<DisplaySnapshot>& displays,
                                               const std::map<std::string, std::string>& aliasesByKey);
    // Whether `of(displays, aliasesByKey)` would equal this signature, without making one: a cache
    // asked once per display checks its key this way.
    bool describes(const std::vector<DisplaySnapshot>& displays,
                   const std::map<std::string, std::string>& aliasesByKey) const;
    // The same for the displays alone, which is all that identities and the keys of colour values
    // depend on.
    static bool describesDisplays(const std::vector<IdentityDescriptorCacheDisplay>& entries,
                                  const std::vector<DisplaySnapshot>& displays);

    // The smallest rectangle with whole-number edges that contains `rect`.
    static DisplayRect integralBounds(const DisplayRect& rect);

    bool operator==(const IdentityDescriptorCacheSignature&) const = default;
};

} // namespace ulvo
