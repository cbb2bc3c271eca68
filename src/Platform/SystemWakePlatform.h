#pragma once

#include <functional>

#include "Platform/PlatformEventSubscription.h"

namespace ulvo::platform {

// The system waking from sleep: one notice per wake, once the displays are back. The known state
// of every display is stale after it (modes, colour tables, monitors' values).
//
// Threads, order, stopping and what is never done: as for every platform event
// (PlatformEventSubscription.h). Calls may come from any thread.
class SystemWakePlatform {
public:
    virtual ~SystemWakePlatform() = default;

    // Whether wakes are reported here, and if not why.
    virtual PlatformEventAvailability wakeAvailability() = 0;

    // Calls `onWake` for every wake after this call while the subscription lives. An empty
    // callback gives a subscription that holds nothing.
    virtual PlatformEventSubscription subscribeToWake(std::function<void()> onWake) = 0;
};

} // namespace ulvo::platform
