#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/I2CPlatform.h"

namespace ulvo::platform {

// What the window system knows about where an active display is plugged in:
// its identity as the display list reports it, the monitor's EDID and the
// window system's name for the connector ("HDMI-1", "DP-2", "eDP-1").
struct DisplayConnection {
    I2CDisplayIdentity identity;
    std::vector<std::uint8_t> edid;
    std::string outputName;
    bool operator==(const DisplayConnection&) const = default;
};

// Finds an active display's connection; nothing when the display is not active.
using DisplayConnectionLookup = std::function<std::optional<DisplayConnection>(std::uint32_t displayID)>;

} // namespace ulvo::platform
