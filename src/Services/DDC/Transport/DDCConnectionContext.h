#pragma once

#include <cstdint>

#include "Models/DDC/DDCConnectionToken.h"
#include "Services/DDC/Transport/DDCPhysicalExclusionKey.h"

namespace ulvo {

// A display's resolved physical connection: the display it was resolved for,
// the connection at the epoch it was resolved in, and the key of the lane its
// traffic goes through (always the token's registry entry).
struct DDCConnectionContext {
    std::uint32_t displayID = 0;
    DDCConnectionToken token;
    DDCPhysicalExclusionKey exclusionKey;

    bool operator==(const DDCConnectionContext&) const = default;

    // The context of `displayID` for `token`, keyed by the token's registry entry.
    static DDCConnectionContext make(std::uint32_t displayID, DDCConnectionToken token) {
        return {displayID, token, DDCPhysicalConnection{token.connectorIdentity}};
    }
};

} // namespace ulvo
