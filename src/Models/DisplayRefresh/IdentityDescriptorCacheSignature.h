#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Models/DisplayRect.h"
#include "Models/DisplaySnapshot.h"

namespace ulvo {

// What of one display the identity descriptors depend on: the display as the platform reported
// it, without its modes and built-in brightness, and with its bounds widened to the smallest
// rectangle with whole-point edges that contains them (a fraction of a point rebuilds nothing).
struct IdentityDescriptorCacheDisplay {
    DisplaySnapshot display;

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
