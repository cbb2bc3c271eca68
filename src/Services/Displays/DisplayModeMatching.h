#pragma once

#include "Models/DisplayModeSnapshot.h"
#include "Platform/DisplayTypes.h"

namespace ulvo {

// Two refresh rates name the same mode when they are less than this many hertz apart: the platform
// reports rates such as 59.997 for a 60 Hz mode. Rates exactly one hundredth apart (59.99 and 60)
// are different modes.
inline constexpr double refreshRateMatchTolerance = 0.01;

// The snapshot of a platform mode, marked current as given.
DisplayModeSnapshot displayModeSnapshot(const platform::DisplayMode& mode, bool isCurrent);

// Whether the platform mode is the one the snapshot describes: same mode identifier, point and
// pixel sizes, and refresh rates less than 0.01 Hz apart. The driver flags are not compared.
bool modeMatches(const platform::DisplayMode& mode, const DisplayModeSnapshot& snapshot);

// The same comparison between two platform modes.
bool sameDisplayMode(const platform::DisplayMode& first, const platform::DisplayMode& second);

} // namespace ulvo
