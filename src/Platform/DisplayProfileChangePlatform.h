#pragma once

#include <functional>

#include "Platform/DisplayTypes.h"
#include "Platform/PlatformEventSubscription.h"

namespace ulvo::platform {

// A change of the colour profile a connected display uses, whoever made it (this program, the
// desktop's settings, another colour tool): one notice per change, naming the display. What the
// display shows may differ from what was last read for it.
//
// This is the desktop telling that a screen's profile changed; ColorProfilePlatform's own change
// notices are about its device-profile registry, which this program reads and writes.
//
// Threads, order, stopping and what is never done: as for every platform event
// (PlatformEventSubscription.h). Calls may come from any thread.
class DisplayProfileChangePlatform {
public:
    virtual ~DisplayProfileChangePlatform() = default;

    // Whether profile changes are reported here, and if not why.
    virtual PlatformEventAvailability profileChangeAvailability() = 0;

    // Calls `onChange` with the display's number for every change after this call while the
    // subscription lives. An empty callback gives a subscription that holds nothing.
    virtual PlatformEventSubscription subscribeToProfileChanges(std::function<void(DisplayID display)> onChange) = 0;
};

} // namespace ulvo::platform
