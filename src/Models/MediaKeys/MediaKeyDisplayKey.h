#pragma once

#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"
#include "Models/DisplaySnapshot.h"

namespace ulvo {

// The key that media-key commands and pending adjustments carry for their display: the identity
// raw value and the connection fingerprint of the snapshot. Work is done only while the display
// now under the same number still gives an equal key, so a display that was replaced,
// reconnected or resized is never touched by presses meant for its predecessor. Pure; safe on
// any thread.
DDCCapabilityCacheKey mediaKeyDisplayKey(const DisplaySnapshot& display);

} // namespace ulvo
