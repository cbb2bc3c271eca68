#pragma once

#include <optional>

#include "Models/ColorAdjustment.h"
#include "Models/DisplayID.h"

namespace ulvo {

struct DisplayStoreState;

// The colour adjustment saved for a connected display, found where the store saves it (the key
// its keying rule gives the display among those connected); none when nothing is saved for it (a
// first run, or after its values were deleted). That is not a saved neutral value: neutral
// colours the display shows only by default were never applied. Main thread only.
std::optional<ColorAdjustment> savedColorAdjustment(const DisplayStoreState& state, DisplayID displayID);

} // namespace ulvo
