#pragma once

#include <vector>

#include "Models/DisplaySnapshot.h"
#include "Services/Brightness/BrightnessControlling.h"

namespace ulvo {

// How the command line lists the active displays: straight from the display platform, without
// modes and without the refresh machinery of the interface.
class CLIDisplaySnapshotProviding {
public:
    virtual ~CLIDisplaySnapshotProviding() = default;

    // One snapshot per active display, in the platform's display-list order, never with a
    // current mode or modes. `hardwareBrightness` is read through `brightnessController` only
    // when `includeHardwareBrightness` is set, and stays empty when the display has no
    // brightness control or the read fails (the display is still listed). Never fails: no
    // display, or a list that cannot be read, gives an empty list.
    virtual std::vector<DisplaySnapshot> activeCLIDisplays(BrightnessControlling& brightnessController,
                                                           bool includeHardwareBrightness) = 0;
};

} // namespace ulvo
