#pragma once

#include <optional>

#include "Models/DisplayID.h"
#include "Platform/BacklightPlatform.h"
#include "Platform/DisplayPlatform.h"
#include "Services/Brightness/DisplayServiceSelection.h"

namespace ulvo {

// Describes a service by the vendor, product and serial numbers of its display-info dictionary
// (read with the preferred-name option). A missing dictionary, or an entry that is missing or not
// a number, leaves the field absent.
DisplayServiceCandidate describeDisplayService(platform::BacklightPlatform& backlight,
                                               platform::IOServiceHandle service);

// Walks the registry for the display's service: every display-connection service is described and
// the display's own is chosen with selectDisplayService() against the numbers the display list
// reports. The chosen service keeps the registry's reference, which the caller now owns; every
// other service is released. Nothing when the registry cannot be queried or no service fits.
std::optional<platform::IOServiceHandle> resolveDisplayService(platform::BacklightPlatform& backlight,
                                                               platform::DisplayPlatform& displays,
                                                               DisplayID displayID);

} // namespace ulvo
