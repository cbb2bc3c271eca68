#include "Platform/DisplayConfigurationSnapshot.h"

#include "Platform/Shared/StableDisplayUUID.h"

namespace ulvo::platform {

DisplayID connectorDisplayID(std::string_view connector) {
    const auto number = fnv1a32(connector);
    // 0 is no display anywhere above.
    return number == 0 ? 1 : number;
}

} // namespace ulvo::platform
