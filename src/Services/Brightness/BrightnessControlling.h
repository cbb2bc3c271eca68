#pragma once

#include <optional>

#include "Models/DisplayControlError.h"
#include "Models/DisplayID.h"

namespace ulvo {

// How the display store, the snapshot readers, the display manager and the command line reach the
// brightness of displays that the system dims itself (the built-in panel). External monitors
// without such a control are adjusted over DDC/CI instead.
class BrightnessControlling {
public:
    virtual ~BrightnessControlling() = default;

    // Sets the display's brightness to `value` (0 to 1; a value outside is limited, one that is
    // not finite counts as 1). Nothing when it was written, otherwise why not:
    // brightnessUnsupported, hardwareAccess (the user may not write it) or backlightService(code).
    [[nodiscard]] virtual std::optional<DisplayControlError> setBrightness(DisplayID displayID, double value) = 0;

    // The display's current brightness, 0 to 1; nothing when the display has no brightness
    // control or the read fails.
    virtual std::optional<double> brightness(DisplayID displayID) = 0;
};

} // namespace ulvo
