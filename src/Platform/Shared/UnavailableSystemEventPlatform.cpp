/*
 * Answers queries about wake, activation and profile change events with a fixed "not available"
 * and a reason, and hands back default-constructed subscriptions. The reasons are moved in at
 * construction and stay const, so the calls share no changing state and may come in any order.
 * Callbacks passed to the subscribe methods are dropped uncalled.
 */
#include "Platform/Shared/UnavailableSystemEventPlatform.h"

#include <utility>

namespace ulvo::platform {

UnavailableSystemEventPlatform::UnavailableSystemEventPlatform(Reasons reasons) : reasons_(std::move(reasons)) {}

UnavailableSystemEventPlatform::Reasons UnavailableSystemEventPlatform::linuxDesktopReasons() {
    // The strings fill Reasons by position: wake, activation, profileChange. Adjacent literals
    // join, so losing a comma would merge two reasons and leave profileChange empty.
    return {"Waking from sleep is not noticed by this stand-in: the login manager's sleep signal is heard by the "
            "desktop backend's own watcher",
            "The application's activation is reported by the interface (the toolkit's application state), not "
            "by the display backend",
            "Colour profile changes are not noticed by this stand-in: the profile folder is watched by the desktop "
            "backend's own watcher"};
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
