/*
 * Counts the references held on each backlight handle, with one mutex guarding the map. An entry
 * lives from a handle's first take until the release that brings its count to zero.
 */
#include "Platform/Shared/BacklightReferences.h"

#include "Platform/PlatformErrors.h"

namespace ulvo::platform {

void BacklightReferences::take(BacklightHandle backlight) {
    std::lock_guard lock(mutex_);
    ++counts_[backlight];
}

void BacklightReferences::takeEach(const std::vector<BacklightHandle>& backlights) {
    std::lock_guard lock(mutex_);
    // A handle listed twice gains two references and needs two releases.
    for (auto backlight : backlights) ++counts_[backlight];
}

bool BacklightReferences::holds(BacklightHandle backlight) const {
    std::lock_guard lock(mutex_);
    auto found = counts_.find(backlight);
    return found != counts_.end() && found->second > 0;
}

int BacklightReferences::count(BacklightHandle backlight) const {
    std::lock_guard lock(mutex_);
    auto found = counts_.find(backlight);
    return found == counts_.end() ? 0 : found->second;
}

std::int32_t BacklightReferences::release(BacklightHandle backlight) {
    std::lock_guard lock(mutex_);
    auto found = counts_.find(backlight);
    // Releasing a handle that has no references changes nothing, so a count never drops below
    // zero.
    if (found == counts_.end() || found->second <= 0) return BacklightResultCode::badArgument;
    if (--found->second == 0) counts_.erase(found);
    return BacklightResultCode::success;
}

} // namespace ulvo::platform
