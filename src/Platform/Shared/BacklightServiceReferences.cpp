/*
 * Keeps a tally per service in one mutex-guarded map, where taking adds, releasing subtracts and a
 * missing entry means zero.
 */
#include "Platform/Shared/BacklightServiceReferences.h"

#include "Platform/PlatformErrors.h"

namespace ulvo::platform {

void BacklightServiceReferences::take(IOServiceHandle service) {
    std::lock_guard lock(mutex_);
    ++counts_[service];
}

void BacklightServiceReferences::takeEach(const std::vector<IOServiceHandle>& services) {
    // Held across the whole loop, so other threads see the full list counted or none of it.
    std::lock_guard lock(mutex_);
    for (auto service : services) ++counts_[service];
}

bool BacklightServiceReferences::holds(IOServiceHandle service) const {
    std::lock_guard lock(mutex_);
    auto found = counts_.find(service);
    return found != counts_.end() && found->second > 0;
}

int BacklightServiceReferences::count(IOServiceHandle service) const {
    std::lock_guard lock(mutex_);
    auto found = counts_.find(service);
    return found == counts_.end() ? 0 : found->second;
}

std::int32_t BacklightServiceReferences::release(IOServiceHandle service) {
    std::lock_guard lock(mutex_);
    auto found = counts_.find(service);
    if (found == counts_.end() || found->second <= 0) return BacklightResultCode::badArgument;
    // Dropping the entry at zero keeps the map to held services: after two takes, the second
    // release erases it and a third gets badArgument.
    if (--found->second == 0) counts_.erase(found);
    return BacklightResultCode::success;
}

} // namespace ulvo::platform
