/*
 * Lets a handle gain a reference only when one is already held and its device is present, leaving
 * the counting to BacklightReferences.
 */
#include "Platform/Shared/ReferenceCountedBacklightPlatform.h"

#include "Platform/PlatformErrors.h"

namespace ulvo::platform {

std::int32_t ReferenceCountedBacklightPlatform::retain(BacklightHandle backlight) {
    if (!references_.holds(backlight)) return BacklightResultCode::badArgument;
    if (!isPresent(backlight)) return BacklightResultCode::noDevice;
    references_.take(backlight);
    return BacklightResultCode::success;
}

// Does not ask whether the device is present, so references to one that went away can still be
// given back.
std::int32_t ReferenceCountedBacklightPlatform::release(BacklightHandle backlight) {
    return references_.release(backlight);
}

int ReferenceCountedBacklightPlatform::referenceCount(BacklightHandle backlight) const {
    return references_.count(backlight);
}

} // namespace ulvo::platform
