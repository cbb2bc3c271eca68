#pragma once

#include "Models/ColorAdjustment.h"

namespace ulvo {
struct Preferences;
}

namespace ulvo::ColorAdjustmentSafety {

// Every numeric value limited to its supported range (a value at or below the lowest becomes
// the lowest, one above the highest becomes the highest); a value that is not finite becomes the
// neutral value of its field. The output filter is kept. Stored adjustments pass through this
// when the preferences are loaded.
ColorAdjustment sanitized(const ColorAdjustment& adjustment);

// True when every value is finite and inside its supported range (bounds included), that is,
// when `sanitized` would return the adjustment unchanged. An imported settings document whose
// adjustments are not all safe is refused.
bool isSafe(const ColorAdjustment& adjustment);

// A copy of `preferences` with every stored software adjustment sanitized: the values of
// `displayAdjustments`, each custom preset's adjustment, and each custom scene's fallback and
// per-display adjustments. Keys, order and every other field are unchanged, so comparing the
// result with the input tells whether anything was out of range.
Preferences sanitizingLocalPreferences(const Preferences& preferences);

} // namespace ulvo::ColorAdjustmentSafety
