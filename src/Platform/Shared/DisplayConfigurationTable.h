#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "Platform/DisplayTypes.h"

namespace ulvo::platform {

// The pending origin configurations of one display service: handles from
// beginConfiguration() until they are completed or cancelled. A later origin
// for a display replaces its earlier one, keeping the order in which the
// displays were first named. Safe to use from any thread.
class DisplayConfigurationTable {
public:
    // A new, empty configuration; DisplayErrorCode::illegalArgument without a
    // place for its handle.
    std::int32_t begin(DisplayConfigurationRef* configuration);
    // True while the configuration is pending.
    bool contains(DisplayConfigurationRef configuration) const;
    // Records an origin; DisplayErrorCode::illegalArgument for a
    // configuration that is not pending.
    std::int32_t configureOrigin(DisplayConfigurationRef configuration, const ConfiguredOrigin& origin);
    // Ends the configuration and hands over its origins; nothing for one
    // that is not pending.
    std::optional<std::vector<ConfiguredOrigin>> take(DisplayConfigurationRef configuration);
    // Ends the configuration without applying it; DisplayErrorCode::illegalArgument
    // for one that is not pending.
    std::int32_t cancel(DisplayConfigurationRef configuration);

private:
    mutable std::mutex mutex_;
    std::uint64_t next_ = 1;
    std::map<DisplayConfigurationRef, std::vector<ConfiguredOrigin>> pending_;
};

} // namespace ulvo::platform
