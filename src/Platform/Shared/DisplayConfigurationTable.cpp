/*
 * Keeps the display origins gathered for configurations that are begun but not yet ended, in a map
 * from handle to list. begin() hands out a handle, configureOrigin() fills its list, and take() or
 * cancel() erases it, after which the handle is refused. Each method holds the mutex for its work
 * on the map.
 */
#include "Platform/Shared/DisplayConfigurationTable.h"

#include <algorithm>

#include "Platform/PlatformErrors.h"

namespace ulvo::platform {

std::int32_t DisplayConfigurationTable::begin(DisplayConfigurationRef* configuration) {
    if (!configuration) return DisplayErrorCode::illegalArgument;
    std::lock_guard lock(mutex_);
    // Counts up and is not given back when a configuration ends, so a stale handle finds nothing
    // rather than a later configuration.
    const auto handle = next_++;
    pending_[handle] = {};
    *configuration = handle;
    return DisplayErrorCode::success;
}

bool DisplayConfigurationTable::contains(DisplayConfigurationRef configuration) const {
    std::lock_guard lock(mutex_);
    return pending_.count(configuration) != 0;
}

std::int32_t DisplayConfigurationTable::configureOrigin(DisplayConfigurationRef configuration,
                                                        const ConfiguredOrigin& origin) {
    std::lock_guard lock(mutex_);
    auto found = pending_.find(configuration);
    if (found == pending_.end()) return DisplayErrorCode::illegalArgument;
    auto& origins = found->second;
    const auto earlier = std::find_if(origins.begin(), origins.end(),
                                      [&](const ConfiguredOrigin& entry) { return entry.display == origin.display; });
    // Overwritten in place: origins for displays 1, 2 and 1 again leave the order 1, 2.
    if (earlier != origins.end())
        *earlier = origin;
    else
        origins.push_back(origin);
    return DisplayErrorCode::success;
}

std::optional<std::vector<ConfiguredOrigin>> DisplayConfigurationTable::take(DisplayConfigurationRef configuration) {
    std::lock_guard lock(mutex_);
    auto found = pending_.find(configuration);
    if (found == pending_.end()) return std::nullopt;
    auto origins = std::move(found->second);
    pending_.erase(found);
    return origins;
}

std::int32_t DisplayConfigurationTable::cancel(DisplayConfigurationRef configuration) {
    std::lock_guard lock(mutex_);
    return pending_.erase(configuration) ? DisplayErrorCode::success : DisplayErrorCode::illegalArgument;
}

} // namespace ulvo::platform
