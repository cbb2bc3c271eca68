#include "Platform/Shared/UnavailableSystemEventPlatform.h"

#include <utility>

namespace ulvo::platform {

UnavailableSystemEventPlatform::UnavailableSystemEventPlatform(Reasons reasons) : reasons_(std::move(reasons)) {}

UnavailableSystemEventPlatform::Reasons UnavailableSystemEventPlatform::linuxDesktopReasons() {
    return {"Waking from sleep is not noticed on this desktop yet: the login manager's sleep signal is not watched",
            "The application's activation is reported by the interface (the toolkit's application state), not "
            "by the display backend",
            "Colour profile changes are not noticed on this desktop yet: the profile folder is not watched"};
}

PlatformEventAvailability UnavailableSystemEventPlatform::wakeAvailability() {
    return {false, reasons_.wake};
}

PlatformEventAvailability UnavailableSystemEventPlatform::activationAvailability() {
    return {false, reasons_.activation};
}

PlatformEventAvailability UnavailableSystemEventPlatform::profileChangeAvailability() {
    return {false, reasons_.profileChange};
}

// Nothing is ever delivered: the subscriptions hold nothing to cancel.
PlatformEventSubscription UnavailableSystemEventPlatform::subscribeToWake(std::function<void()>) {
    return {};
}

PlatformEventSubscription UnavailableSystemEventPlatform::subscribeToActivation(std::function<void()>) {
    return {};
}

PlatformEventSubscription UnavailableSystemEventPlatform::subscribeToProfileChanges(std::function<void(DisplayID)>) {
    return {};
}

} // namespace ulvo::platform
