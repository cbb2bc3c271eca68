#pragma once

#include <functional>
#include <string>

#include "Platform/ApplicationActivationPlatform.h"
#include "Platform/DisplayProfileChangePlatform.h"
#include "Platform/SystemWakePlatform.h"

namespace ulvo::platform {

// The stand-in of a backend that does not report these events (yet): every availability says
// no, with the reason given here, and every subscription holds nothing (isActive() is false) and
// receives nothing. It never starts a thread and never claims an event it cannot see.
// Thread-safe (it holds only constants).
class UnavailableSystemEventPlatform final : public SystemWakePlatform,
                                             public ApplicationActivationPlatform,
                                             public DisplayProfileChangePlatform {
public:
    struct Reasons {
        std::string wake;
        std::string activation;
        std::string profileChange;
    };
    explicit UnavailableSystemEventPlatform(Reasons reasons);

    // The Linux desktop backend's reasons; it stands in only for activation, which the interface
    // reports.
    static Reasons linuxDesktopReasons();

    PlatformEventAvailability wakeAvailability() override;
    PlatformEventAvailability activationAvailability() override;
    PlatformEventAvailability profileChangeAvailability() override;

    PlatformEventSubscription subscribeToWake(std::function<void()> onWake) override;
    PlatformEventSubscription subscribeToActivation(std::function<void()> onActivation) override;
    PlatformEventSubscription subscribeToProfileChanges(std::function<void(DisplayID display)> onChange) override;

private:
    const Reasons reasons_;
};

} // namespace ulvo::platform
