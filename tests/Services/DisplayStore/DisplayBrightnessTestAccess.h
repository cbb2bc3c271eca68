#pragma once

#include <set>

#include "Services/DisplayStore/DisplayBrightness.h"
#include "Services/DisplayStore/DisplayStoreTestAccess.h"

namespace ulvo {

// Adaptive brightness's last target, and the displays dimmed in software in place of a refused
// monitor brightness write.
struct DisplayStoreTestAccess::DisplayBrightnessTestAccess {
    static AdaptiveBrightnessPolicy& adaptiveBrightnessPolicy(DisplayBrightness& brightness) {
        return brightness.adaptivePolicy_;
    }
    static std::set<DisplayID>& softwareDimmedDisplayIDs(DisplayBrightness& brightness) {
        return brightness.softwareDimmedDisplayIDs_;
    }
};

using DisplayBrightnessTestAccess = DisplayStoreTestAccess::DisplayBrightnessTestAccess;

} // namespace ulvo
