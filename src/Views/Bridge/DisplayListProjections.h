#pragma once

#include <optional>
#include <vector>

#include "Models/DisplaySnapshot.h"

namespace ulvo {

// What a view that does not show the displays' brightness reads of the display list: the list as
// it is, with each brightness reading reduced to whether there is one. Watched through this
// projection (`StoreBinding::watch`), such a view is not redrawn by a brightness key, a slider or
// a reading of the backlight, which change nothing it shows.
inline std::vector<DisplaySnapshot> displaysWithoutBrightnessValues(const std::vector<DisplaySnapshot>& displays) {
    std::vector<DisplaySnapshot> projected = displays;
    for (auto& display : projected) {
        if (display.hardwareBrightness) display.hardwareBrightness = 0.0;
    }
    return projected;
}

} // namespace ulvo
