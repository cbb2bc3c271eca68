#pragma once

#include <vector>

#include "Models/ColorAdjustment.h"

namespace ulvo {

// The three transfer tables a display's picture passes through. Entry i of a table is the output
// level, 0 to 1, for the input level i / (n - 1).
struct GammaTransferTables {
    std::vector<float> red;
    std::vector<float> green;
    std::vector<float> blue;

    bool operator==(const GammaTransferTables&) const = default;
};

// Builds the tables for `adjustment` with `tableSize` entries each (at least 2). Pure and cheap
// enough for the main thread; never fails. The neutral adjustment gives the identity ramp.
//
// Per entry, in this order: contrast about mid-grey (limited to 0..1), the common gamma, the
// channel gamma, then brightness, gain and warmth factor, the result limited to 0..1, inversion
// last. Brightness, contrast, the gammas and warmth are limited to their working ranges first;
// the gains are used as they are. A value that is not finite is taken as the neutral value of
// its field.
GammaTransferTables makeTransferTables(const ColorAdjustment& adjustment, int tableSize);

} // namespace ulvo
