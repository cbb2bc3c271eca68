/*
 * Both halves of the key come from the same snapshot, so they cannot describe different moments.
 */
#include "Models/MediaKeys/MediaKeyDisplayKey.h"

#include "Models/DisplayIdentity.h"

namespace ulvo {

DDCCapabilityCacheKey mediaKeyDisplayKey(const DisplaySnapshot& display) {
    return {DisplayIdentity::of(display).rawValue, DDCCapabilityCacheKey::connectionFingerprintFor(display)};
}

} // namespace ulvo
