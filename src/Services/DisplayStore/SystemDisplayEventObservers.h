#pragma once

#include <memory>

#include "Services/DisplayStore/DisplaySystemEvent.h"

namespace ulvo {

class MainQueue;
namespace platform {
class ApplicationActivationPlatform;
class DisplayPlatform;
class DisplayProfileChangePlatform;
class SettingsChangePlatform;
class SystemWakePlatform;
} // namespace platform

// The store's production observers of what the desktop announces. Each platform event arrives on
// the platform's own thread and is handed to the store's handler on the main thread; a token keeps
// its observer, and dropping it (on the main thread) stops delivery: a call already posted then
// does nothing. A platform that cannot see its event (its subscription holds nothing) gives no
// token.

// The platform's reconfiguration notices (a display added, removed, moved, switched to another
// mode, made main) become `screenParametersChanged`, one per burst of notices; the system's wakes
// (when `wakePlatform` is given) become `wake`, one per wake.
DisplaySystemEventObserverInstaller makeSystemDisplayEventObserverInstaller(
    std::shared_ptr<platform::DisplayPlatform> displayPlatform, std::shared_ptr<MainQueue> mainQueue,
    std::shared_ptr<platform::SystemWakePlatform> wakePlatform = nullptr);

// A change of any display's colour profile calls the handler, one call per change: the store
// marks every visible display, since what changed is read again in full anyway.
DisplayProfileChangeObserverInstaller makeDisplayProfileChangeObserverInstaller(
    std::shared_ptr<platform::DisplayProfileChangePlatform> profileChanges, std::shared_ptr<MainQueue> mainQueue);

// The application becoming the active one calls the handler, one call per activation. Without a
// platform that reports activations the token is empty.
ApplicationActivationObserverInstaller makeApplicationActivationObserverInstaller(
    std::shared_ptr<platform::ApplicationActivationPlatform> activations, std::shared_ptr<MainQueue> mainQueue);

// A change of the stored settings calls the handler, one call per notice. Without a platform that
// reports them (or one that cannot watch) the token is empty.
SettingsChangeObserverInstaller makeSettingsChangeObserverInstaller(
    std::shared_ptr<platform::SettingsChangePlatform> settingsChanges, std::shared_ptr<MainQueue> mainQueue);

} // namespace ulvo
