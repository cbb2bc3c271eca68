#pragma once

#include <optional>
#include <string>

#include "Models/DDC/CapabilityCache/DDCCapabilityCache.h"

namespace ulvo {

// What loading the stored capability cache gave.
struct DDCCapabilityCacheLoadResult {
    DDCCapabilityCache cache = DDCCapabilityCache::empty();
    // True when something was stored but could not be used, so the cache starts empty.
    bool recoveredFromCorruption = false;
    // The text for the user; present exactly when `recoveredFromCorruption` is true.
    std::optional<std::string> message;

    bool operator==(const DDCCapabilityCacheLoadResult&) const = default;
};

} // namespace ulvo
