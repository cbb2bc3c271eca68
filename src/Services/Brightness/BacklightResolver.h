#pragma once

#include <optional>

#include "Models/DisplayID.h"
#include "Platform/BacklightPlatform.h"
#include "Platform/DisplayPlatform.h"
#include "Services/Brightness/BacklightSelection.h"

namespace ulvo {

// Describes a backlight device by the vendor, product and serial numbers of its display-info dictionary
// (read with the preferred-name option). A missing dictionary, or an entry that is missing or not
// a number, leaves the field absent.
BacklightCandidate describeBacklight(platform::BacklightPlatform& backlight,
                                               platform::BacklightHandle device);

// Walks the device list for the display's backlight device: every backlight device is described and
// the display's own is chosen with selectBacklight() against the numbers the display list
// reports. The chosen backlight device keeps the listed reference, which the caller now owns; every
// other backlight device is released. Nothing when the device list cannot be queried or no backlight device fits.
std::optional<platform::BacklightHandle> resolveBacklight(platform::BacklightPlatform& backlight,
                                                               platform::DisplayPlatform& displays,
                                                               DisplayID displayID);

} // namespace ulvo
