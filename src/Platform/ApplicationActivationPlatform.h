#pragma once

#include <functional>

#include "Platform/PlatformEventSubscription.h"

namespace ulvo::platform {

// The application becoming the active one (the user brought one of its windows forward), after
// which settings changed elsewhere meanwhile (a permission granted in the desktop's settings) are
// worth reading again. In the interface process this is the toolkit's application state, which
// this layer cannot see: a desktop backend reports it unavailable, and the interface supplies an
// implementation over its own state. The simulated world has its own (`ulvo-sim activate`), so
// that tests and demonstrations can make the event happen without a window system.
//
// Threads, order, stopping and what is never done: as for every platform event
// (PlatformEventSubscription.h). Calls may come from any thread.
class ApplicationActivationPlatform {
public:
    virtual ~ApplicationActivationPlatform() = default;

    // Whether activations are reported here, and if not why.
    virtual PlatformEventAvailability activationAvailability() = 0;

    // Calls `onActivation` for every activation after this call while the subscription lives.
    // An empty callback gives a subscription that holds nothing.
    virtual PlatformEventSubscription subscribeToActivation(std::function<void()> onActivation) = 0;
};

} // namespace ulvo::platform
