#pragma once

#include <vector>

#include "Models/Support/LevelsAdjustment.h"

namespace ulvo::LevelsAdjustment {

// The one-tap tone settings of the levels card, in the order they are offered: "soft-tone"
// (ease the shadows), "crisp-tone" (emphasise depth) and "neutral-tone" (reset the tone only).
const std::vector<QuickOption>& quickOptions();

} // namespace ulvo::LevelsAdjustment
