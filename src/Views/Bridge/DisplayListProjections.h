#pragma once

#include <map>
#include <optional>
#include <vector>

#include "Models/DDC/DDCSnapshot.h"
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

// What a view that says what a monitor answers, but shows none of its controls' values, reads of
// the monitors' checks: each answering control with its current value reduced to 0 (its code and
// maximum kept, and a control that stopped answering still gone). Watched through this projection,
// such a view is not redrawn by every write of a monitor's brightness, which reads the value back.
inline std::map<DisplayID, DDCSnapshot> ddcSnapshotsWithoutCurrentValues(
    const std::map<DisplayID, DDCSnapshot>& snapshots) {
    std::map<DisplayID, DDCSnapshot> projected = snapshots;
    for (auto& [displayID, snapshot] : projected) {
        for (auto& [code, value] : snapshot.values) value.current = 0;
    }
    return projected;
}

} // namespace ulvo
